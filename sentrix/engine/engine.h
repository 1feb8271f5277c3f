// Sentrix's engine: the global keyboard and mouse hooks, shortcut dispatch,
// the scheduler, the usage collector and the hook watchdog.
//
// The service window creates one Engine after start-up and forwards to it:
//   - every message for which IsEngineMessage() holds -> HandleMessage()
//   - WM_TIMER 11 -> OnSchedulerTick(), 12 -> OnSampleTick(),
//     13 -> OnFlushTick(), kWatchdogTimerId -> OnWatchdogTick()
//   - WM_WTSSESSION_CHANGE -> OnSessionChange(wParam)
//   - WM_POWERBROADCAST -> OnPowerBroadcast(wParam)
// Everything is called on the window's thread. The hook callbacks only note
// the event and post; look-ups, sounds and process starts happen after the
// hook has returned (sounds and starts on a worker thread, in order).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sentrix/engine/engine_messages.h"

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

// What a Storelink call came to.
enum class StoreResult {
  kDone,    // the call did its work; for a look-up: a command holds the shortcut
  kNone,    // a look-up found no command with that shortcut
  kBusy,    // another program held the store past Storelink's short wait: try again later
  kFailed,  // the store is not open, or the call failed otherwise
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

// How the engine installs and removes its hooks. The default is the system's
// SetWindowsHookExW / UnhookWindowsHookEx; in-process tests pass their own to
// learn the handles and take a hook away the way Windows does, unannounced.
struct HookFunctions {
  HHOOK(WINAPI* install)(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId) = &SetWindowsHookExW;
  BOOL(WINAPI* remove)(HHOOK hook) = &UnhookWindowsHookEx;
};

class Engine {
 public:
  // One engine per process (the hook callbacks find it through a static).
  Engine(HWND window, Host& host, HookFunctions hooks = {});
  // Removes the hooks and waits for queued runs to finish.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Mouse hook first, then keyboard hook; also starts the watchdog timer
  // and the session notifications.
  void InstallHooks();
  // Keyboard hook first, then mouse hook; stops the watchdog.
  void RemoveHooks();
  // Sentrix is closing, its window still there: the hooks go, the session
  // notifications are unregistered, and runs still queued are dropped.
  void Shutdown();

  // The engine's own messages; true when `message` was one of them.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  void OnSchedulerTick();  // every minute: run the due commands
  void OnSampleTick();     // every four minutes: note the programs with top-level windows
  void OnFlushTick();      // every thirty minutes: hand them to the prospects
  void OnWatchdogTick();   // every kWatchdogPeriodMs: re-install a hook Windows dropped

  // WM_WTSSESSION_CHANGE / WM_POWERBROADCAST: hooks are re-installed and the
  // modifier state cleared after unlock, log-on, reconnection and resume.
  void OnSessionChange(WPARAM event);
  void OnPowerBroadcast(WPARAM event);

  // Last cursor position and left-button state seen by the mouse hook; safe
  // to read from any thread (the drop bar's threads).
  POINT CursorPosition() const;
  bool LeftButtonDown() const;

  // How many times the hooks were put back after a loss (for the log and tests).
  int HookReinstallCount() const;

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sentrix
