// Runs the slow steps of a command start away from the window's thread, so
// the hooks are never held up: the sound (or pause), the process start and
// Kernel's refresh. Jobs run one after another in the order queued; after
// each start the service window gets kMsgRunDone, so the idle icon follows
// the start as it always did.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace sentrix {

enum RunKind : WPARAM {
  kRunShortcut = 1,   // busy icon before, idle icon after
  kRunScheduled = 2,  // likewise
  kRunWizard = 3,     // no icon change
};

struct RunJob {
  enum Sound { kNoSound, kPause, kChimes };
  RunKind kind = kRunShortcut;
  Sound sound = kNoSound;
  std::wstring program;
  std::wstring commandLine;
  bool hidden = false;
  std::wstring folder;  // "" = Sentrix's own
  bool refreshKernel = false;
};

class DispatchWorker {
 public:
  static constexpr DWORD kPauseMs = 200;

  explicit DispatchWorker(HWND notify);
  // Finishes the queued jobs, then ends the thread.
  ~DispatchWorker();
  DispatchWorker(const DispatchWorker&) = delete;
  DispatchWorker& operator=(const DispatchWorker&) = delete;

  void Queue(RunJob job);

 private:
  void Run();
  void Execute(const RunJob& job);

  HWND notify_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<RunJob> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace sentrix
