// An in-process stand-in for Sentrix's service window: a hidden window on a
// thread of its own, running a message loop, with an Engine whose Host and
// store are fakes the tests set and read. The test thread types with
// SendInput and waits; the hooks call back on the host thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "sentrix/engine/engine.h"

namespace enginetest {

using namespace std::chrono_literals;

class FakeStore : public sentrix::StoreAccess {
 public:
  sentrix::StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) override;
  sentrix::StoreResult GatherScheduledCommands(std::string& ids) override;
  sentrix::StoreResult AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) override;

  void SetShortcut(const std::string& shortcut, const std::string& ids);
  // Answers of the following gathering calls, in turn; "" once they run out.
  void SetDueAnswers(std::vector<std::string> answers);
  std::vector<std::string> Lookups() const;
  int GatherCalls() const;
  std::vector<std::tuple<std::string, std::string, int32_t>> Prospects() const;

 private:
  mutable std::mutex lock_;
  std::map<std::string, std::string> shortcuts_;
  std::vector<std::string> lookups_;
  std::vector<std::string> due_;
  size_t nextDue_ = 0;
  int gatherCalls_ = 0;
  std::vector<std::tuple<std::string, std::string, int32_t>> prospects_;
};

class FakeHost : public sentrix::Host {
 public:
  void ShowBusyIcon() override { Note("busy"); }
  void ShowIdleIcon() override { Note("idle"); }
  sentrix::EngineOptions Options() const override;
  sentrix::ProgramPaths Paths() const override;
  sentrix::StoreAccess& Store() override { return store; }
  void OnLeftButtonUp() override { Note("left-up"); }

  void SetOptions(const sentrix::EngineOptions& options);
  void SetPaths(const sentrix::ProgramPaths& paths);
  // Promptor and Kernel both stand in as the probe, in that programs' folder.
  void UseProbeFor(const std::wstring& programsFolder);
  std::vector<std::string> Events() const;
  void Note(const std::string& event);

  FakeStore store;

 private:
  mutable std::mutex lock_;
  sentrix::EngineOptions options_;
  sentrix::ProgramPaths paths_;
  std::vector<std::string> events_;
};

// Hook functions that remember the handles, so a test can take a hook away
// with the system's own UnhookWindowsHookEx, unknown to the engine.
struct HookRecorder {
  static sentrix::HookFunctions Functions();
  static HHOOK LastKeyboard();
  static HHOOK LastMouse();
  static int Installs();
};

class EngineHost {
 public:
  EngineHost();   // window, engine and hooks up and running
  ~EngineHost();  // engine gone, window destroyed, thread ended
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  HWND window() const { return window_; }
  FakeHost& host() { return host_; }
  // Runs `work` on the host thread and waits for it.
  void OnHostThread(const std::function<void(sentrix::Engine&)>& work);
  // WM_COMMAND ids the engine posted to its window.
  std::vector<int> Commands() const;
  // Turns the watchdog timer's ticks off or on (they are on by default).
  void SetWatchdogTicks(bool on) { watchdogTicks_ = on; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Run(HANDLE ready);

  FakeHost host_;
  std::thread thread_;
  HWND window_ = nullptr;
  sentrix::Engine* engine_ = nullptr;
  std::atomic<bool> watchdogTicks_{true};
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
  HWND hwnd() const { return window_; }
  std::vector<WPARAM> Keys() const { return keys_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
  std::vector<WPARAM> keys_;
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

}  // namespace enginetest
