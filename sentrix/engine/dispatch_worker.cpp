#include "sentrix/engine/dispatch_worker.h"

#include <mmsystem.h>

#include "common/win32/process.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/kernel_refresh.h"

namespace sentrix {

DispatchWorker::DispatchWorker(HWND notify) : notify_(notify), thread_([this] { Run(); }) {}

DispatchWorker::~DispatchWorker() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DispatchWorker::Queue(RunJob job) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DispatchWorker::Run() {
  for (;;) {
    RunJob job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    Execute(job);
  }
}

void DispatchWorker::Execute(const RunJob& job) {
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
  PostMessageW(notify_, kMsgRunDone, job.kind, 0);
  if (job.refreshKernel) RefreshKernel();
}

}  // namespace sentrix
