// Sentrix's engine: the global keyboard and mouse hooks, shortcut dispatch,
// the scheduler, the usage collector and the hook watchdog. Each is a part
// of its own (HookKeeper, ShortcutCollector, ShortcutLookups, CommandRuns,
// ScheduleRuns, UsageCollector, WheelForwarder); the engine wires them.
//
// The service window creates one Engine after start-up and forwards to it:
//   - every message for which IsEngineMessage() holds -> HandleMessage()
//   - WM_TIMER 11 -> OnSchedulerTick(), 12 -> OnSampleTick(),
//     13 -> OnFlushTick(), kWatchdogTimerId -> OnWatchdogTick()
//   - WM_WTSSESSION_CHANGE -> OnSessionChange(wParam)
//   - WM_POWERBROADCAST -> OnPowerBroadcast(wParam)
// and calls Shutdown() while its window still exists. Everything is called
// on the window's thread. The hooks live on a thread of their own that only
// runs its message loop; their callbacks note the event and post it to the
// window, so a store call that waits never holds up the session's input.
// Look-ups, sounds and process starts happen on the window's thread and a
// worker thread, in the order the events came.
#pragma once

#include <windows.h>
#include <wtsapi32.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/store_result.h"

namespace sentrix {

// The options the engine reads, taken afresh at each use so that a toggle
// applies at once.
struct EngineOptions {
  bool beepOn = false;       // BeepOn: "chimes.wav" with shortcut and scheduled runs
  bool altInsert = false;    // AltInsert: Ctrl+Shift+Insert opens the resource wizard
  bool altPlus = false;      // AltPlus: Ctrl+Shift+keypad + starts the prompt
  bool altMinus = false;     // AltMinus: Ctrl+Shift+keypad - starts Kernel
  bool altMultiply = false;  // AltMultiply: Ctrl+Shift+keypad * starts Prospects
  bool altDivide = false;    // AltDivide: Ctrl+Shift+keypad / starts Maintenance
};

struct ProgramPaths {
  std::wstring promptor;        // full path of promptor.exe
  std::wstring kernel;          // full path of kernel.exe
  std::wstring programsFolder;  // the programs' folder, with its trailing backslash
};

// The Storelink calls the engine makes; always on the window's thread.
class StoreAccess {
 public:
  virtual ~StoreAccess() = default;
  // CExistsCommand: kDone with the id list ("-17") when a command holds
  // `shortcut` (upper-case A-Z and 0-9).
  virtual StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) = 0;
  // One CGatherScheduledCommands call with its 200-byte buffer: kDone with
  // the id list written, "" when nothing more is due.
  virtual StoreResult GatherScheduledCommands(std::string& ids) = 0;
  // CAddSpecialCommand(2, name, path, count); texts in UTF-8.
  virtual StoreResult AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) = 0;
};

// What the service window provides.
class Host {
 public:
  virtual ~Host() = default;
  virtual void ShowBusyIcon() = 0;
  virtual void ShowIdleIcon() = 0;
  virtual EngineOptions Options() const = 0;
  virtual ProgramPaths Paths() const = 0;
  virtual StoreAccess& Store() = 0;
  // The left mouse button went up (the drop bar closes on it);
  // called on the window's thread after the hook has returned.
  virtual void OnLeftButtonUp() {}
  // Something the user must hear about (a shortcut that could not be looked
  // up in time): shown as a balloon of the tray icon.
  virtual void ReportTrouble(const std::wstring& /*text*/) {}
};

// How the engine installs and removes its hooks and its session
// notifications. The defaults are the system's; in-process tests pass their
// own to learn the handles, to take a hook away the way Windows does,
// unannounced, and to see the session registration come and go.
struct HookFunctions {
  HHOOK(WINAPI* install)(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) = &SetWindowsHookExW;
  BOOL(WINAPI* remove)(HHOOK hook) = &UnhookWindowsHookEx;
  BOOL(WINAPI* registerSession)(HWND window, DWORD flags) = &WTSRegisterSessionNotification;
  BOOL(WINAPI* unregisterSession)(HWND window) = &WTSUnRegisterSessionNotification;
};

// How long a shortcut whose look-up cannot get the store waits: it is tried
// again every `lookupRetryMs` (the engine's own timer kLookupRetryTimerId),
// and given up and reported after `lookupGiveUpMs`.
struct EngineTimings {
  UINT lookupRetryMs = 500;
  uint32_t lookupGiveUpMs = 30000;
};

class Engine {
 public:
  // One engine per process (the hook callbacks and the retry timer find it
  // through a static). Starts the hook thread; the hooks come with InstallHooks.
  Engine(HWND window, Host& host, HookFunctions hooks = {}, EngineTimings timings = {});
  // What Shutdown does, except that queued runs are finished, not dropped.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Mouse hook first, then keyboard hook (on the hook thread); also starts
  // the watchdog timer and the session notifications.
  void InstallHooks();
  // Keyboard hook first, then mouse hook; stops the watchdog.
  void RemoveHooks();
  // Sentrix is closing, its window still there: the hooks go and their
  // thread ends, the engine's timers are killed, the session notifications
  // are unregistered, shortcuts waiting for the store are forgotten and runs
  // still queued are dropped (the one under way finishes). Nothing the
  // engine is handed afterwards does anything. Once only; later calls and
  // the destructor do nothing more.
  void Shutdown();

  // The engine's own messages; true when `message` was one of them.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  // Every kSchedulerPeriodMs: run what is due; a gathering the store refuses
  // starts nothing and the next tick gathers it. Also tries again the
  // programs a flush could not hand over.
  void OnSchedulerTick();
  void OnSampleTick();  // every four minutes: note the programs with top-level windows
  // Every thirty minutes: hand them to the prospects; one the store refuses
  // is kept and tried again on the scheduler's ticks.
  void OnFlushTick();
  void OnWatchdogTick();   // every kWatchdogPeriodMs: re-install a hook Windows dropped

  // WM_WTSSESSION_CHANGE / WM_POWERBROADCAST: hooks are re-installed and the
  // modifier state cleared after unlock, log-on, reconnection and resume.
  void OnSessionChange(WPARAM event);
  void OnPowerBroadcast(WPARAM event);

  // Last cursor position and left-button state seen by the mouse hook; safe
  // to read from any thread (the drop bar's threads).
  POINT CursorPosition() const;
  bool LeftButtonDown() const;
  // The left button counts as up until the hook sees it go down again: the
  // drop bar that closes while the button is held opens no new bar.
  void ForgetLeftButton();

  // How many times the hooks were put back after a loss (for the log and tests).
  int HookReinstallCount() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sentrix
