// Runs the slow steps of a command start away from the window's thread: the
// sound (or pause), the process start and Kernel's refresh. Jobs run one
// after another in the order queued, on a common::Worker; after each start
// the service window gets kMsgRunDone, so the idle icon follows the start
// as it always did.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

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

  explicit DispatchWorker(HWND notify) : notify_(notify) {}
  // Finishes the queued jobs, then ends the thread.
  ~DispatchWorker();
  DispatchWorker(const DispatchWorker&) = delete;
  DispatchWorker& operator=(const DispatchWorker&) = delete;

  void Queue(RunJob job);
  // Jobs not yet started are dropped (the one running finishes); how many.
  std::size_t DropQueued() { return worker_.DropQueued(); }

 private:
  // Takes everything by value: a job left running past the shutdown
  // deadline touches nothing of this object.
  static void Execute(HWND notify, const RunJob& job);

  HWND notify_;
  common::Worker worker_{kWorkerIdleEnd};
};

}  // namespace sentrix
