// An in-process stand-in for Sentrix's service window: a hidden window on a
// thread of its own, running a message loop, with an Engine whose Host and
// store are fakes the tests set and read. The test thread types with
// SendInput and waits; the hooks call back on the engine's hook thread and
// post to the host window.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "sentrix/engine/engine.h"
#include "sentrix/tests/call_record.h"

namespace enginetest {

using namespace std::chrono_literals;

class FakeStore : public sentrix::StoreAccess {
 public:
  enum class Call { kExists, kGather, kAddSpecial };

  sentrix::StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) override;
  sentrix::StoreResult GatherScheduledCommands(std::string& ids) override;
  sentrix::StoreResult AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) override;

  void SetShortcut(const std::string& shortcut, const std::string& ids);
  // Answers of the following gathering calls, in turn; "" once they run out.
  void SetDueAnswers(std::vector<std::string> answers);
  // Until Allow, every call of that kind answers `answer` (kBusy or kFailed)
  // and changes nothing, as Storelink does when it cannot get the store.
  void Refuse(Call call, sentrix::StoreResult answer);
  void Allow(Call call);
  // Until Release, a call of that kind waits inside the store, as a call
  // waiting for another program's lock does.
  void Stall(Call call);
  void Release();
  // True while a call is held by Stall.
  bool Stalled() const;

  // Every look-up asked, refused ones included, in order.
  std::vector<std::string> Lookups() const;
  // Gathering calls since SetDueAnswers, refused ones included.
  int GatherCalls() const;
  // Prospect reports the store took.
  std::vector<std::tuple<std::string, std::string, int32_t>> Prospects() const;
  int RefusedProspects() const;

 private:
  // With the lock held: waits out a stall, then gives the refusal, if any.
  bool Refused(Call call, std::unique_lock<std::mutex>& held, sentrix::StoreResult& answer);

  mutable std::mutex lock_;
  std::condition_variable released_;
  std::map<std::string, std::string> shortcuts_;
  std::map<Call, sentrix::StoreResult> refusals_;
  Call stalled_ = Call::kExists;
  bool stalling_ = false;
  bool stalledNow_ = false;
  std::vector<std::string> lookups_;
  std::vector<std::string> due_;
  size_t nextDue_ = 0;
  int gatherCalls_ = 0;
  std::vector<std::tuple<std::string, std::string, int32_t>> prospects_;
  int refusedProspects_ = 0;
};

class FakeHost : public sentrix::Host {
 public:
  void ShowBusyIcon() override { Note("busy"); }
  void ShowIdleIcon() override { Note("idle"); }
  sentrix::EngineOptions Options() const override;
  sentrix::ProgramPaths Paths() const override;
  sentrix::StoreAccess& Store() override { return store; }
  void OnLeftButtonUp() override { Note("left-up"); }
  void ReportTrouble(const std::wstring& text) override;

  void SetOptions(const sentrix::EngineOptions& options);
  void SetPaths(const sentrix::ProgramPaths& paths);
  // Promptor and Kernel both stand in as the probe, in that programs' folder.
  void UseProbeFor(const std::wstring& programsFolder);
  std::vector<std::string> Events() const { return events_.Calls(); }
  void Note(const std::string& event) { events_.Note(event); }
  std::vector<std::wstring> Troubles() const;

  FakeStore store;

 private:
  mutable std::mutex lock_;
  sentrix::EngineOptions options_;
  sentrix::ProgramPaths paths_;
  sentrixtest::CallRecord events_;
  std::vector<std::wstring> troubles_;
};

// Hook and session functions that remember what the engine did, so a test
// can take a hook away with the system's own UnhookWindowsHookEx, unknown to
// the engine, and see where and when the hooks and the session registration
// came and went.
struct HookRecorder {
  static sentrix::HookFunctions Functions();
  static HHOOK LastKeyboard();
  static HHOOK LastMouse();
  static int Installs();
  static int Removals();
  // The thread the hooks were last installed on.
  static DWORD InstallThread();
  static int SessionRegistrations();
  static int SessionUnregistrations();
  // Whether the window still existed when the registration was last undone.
  static bool UnregisteredWhileWindowExisted();
};

class EngineHost {
 public:
  // Window, engine and hooks up and running.
  explicit EngineHost(sentrix::EngineTimings timings = {});
  ~EngineHost();  // engine gone, window destroyed, thread ended
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  HWND window() const { return window_; }
  DWORD threadId() const { return threadId_; }
  FakeHost& host() { return host_; }
  // Runs `work` on the host thread and waits for it.
  void OnHostThread(const std::function<void(sentrix::Engine&)>& work);
  // Queues `work` behind the messages already posted to the host window and
  // returns at once (for work that will wait in the store).
  void PostToHostThread(std::function<void(sentrix::Engine&)> work);
  // Waits until the host thread has handled every message posted to its
  // window before this call: the hooks' events among them.
  bool Drain(std::chrono::milliseconds deadline = 20s);
  // WM_COMMAND ids the engine posted to its window.
  std::vector<int> Commands() const;
  // Turns the watchdog timer's ticks off or on (they are on by default).
  void SetWatchdogTicks(bool on) { watchdogTicks_ = on; }
  // Watchdog ticks handed to the engine so far.
  int WatchdogTicks() const { return watchdogTickCount_.load(); }

 private:
  class Window;

  void Run(HANDLE ready, sentrix::EngineTimings timings);

  FakeHost host_;
  std::thread thread_;
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  sentrix::Engine* engine_ = nullptr;
  std::atomic<bool> watchdogTicks_{true};
  std::atomic<int> watchdogTickCount_{0};
  mutable std::mutex lock_;
  std::vector<int> commands_;
};

// A window of the test's own, on the calling thread, that notes the
// WM_KEYDOWN keys it receives (pump with PumpUntil to receive them).
class KeyWindow {
 public:
  KeyWindow(const wchar_t* cls, const wchar_t* title, HWND parent = nullptr);
  ~KeyWindow();
  KeyWindow(const KeyWindow&) = delete;
  KeyWindow& operator=(const KeyWindow&) = delete;
  HWND hwnd() const;
  std::vector<WPARAM> Keys() const;

 private:
  class Window;
  std::unique_ptr<Window> window_;
};

// A window of the test's own in the foreground. Input passes every hook in
// the order it was typed, so once a key typed after the others has reached
// this window, and the engine's host has drained its queue, the engine has
// handled whatever came before: the mark for "nothing happened" checks.
class InputMark {
 public:
  InputMark();  // shown and brought to the foreground
  // Presses the mark key and pumps until the window has it; false at the deadline.
  bool Pass(std::chrono::milliseconds deadline = 20s);
  KeyWindow& window() { return window_; }

 private:
  KeyWindow window_;
  size_t passed_ = 0;
};

// Typing and mouse input through SendInput.
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void Press(WORD vk);
// Left Ctrl and left Shift held, the keys pressed, then `firstUp` and the
// other modifier released.
void TypeChord(const std::string& keys, WORD firstUp = VK_LSHIFT);
void Wheel(int delta);
// Moves the cursor by a small amount (gives the mouse hook an event).
void NudgeMouse();

// Pumps this thread's messages while waiting (for windows the test owns).
bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 20s);
// Handles the messages already waiting for this thread's windows.
void PumpWaiting();

}  // namespace enginetest
