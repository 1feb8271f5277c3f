#include "sentrix/engine/dispatch_worker.h"

#include <mmsystem.h>

#include <chrono>

#include "common/win32/process.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/kernel_refresh.h"

namespace sentrix {

// A job is a sound of a few seconds, a process start and a refresh bounded
// by its own timeout; one that hangs past the shutdown's budget is left to
// end with Sentrix.
DispatchWorker::~DispatchWorker() { worker_.Stop(common::Worker::Queued::kFinish, ShutdownBudget::Left()); }

void DispatchWorker::Queue(RunJob job) {
  worker_.Post([notify = notify_, job = std::move(job)] { Execute(notify, job); });
}

void DispatchWorker::Execute(HWND notify, const RunJob& job) {
  switch (job.sound) {
    case RunJob::kChimes:
      // Synchronous, with the default sound when the file is not found.
      PlaySoundW(L"chimes.wav", nullptr, SND_SYNC);
      break;
    case RunJob::kPause:
      Sleep(kPauseMs);
      break;
    case RunJob::kNoSound:
      break;
  }
  common::StartOptions options;
  options.priority = HIGH_PRIORITY_CLASS;
  options.hidden = job.hidden;
  options.show = SW_SHOW;
  options.folder = job.folder.empty() ? nullptr : job.folder.c_str();
  // A failed start is not reported; the icon goes back to idle all the same.
  common::StartProgram(job.program, job.commandLine, options);
  PostMessageW(notify, kMsgRunDone, job.kind, 0);
  if (job.refreshKernel) RefreshKernel();
}

}  // namespace sentrix
