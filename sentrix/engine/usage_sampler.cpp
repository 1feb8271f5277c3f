#include "sentrix/engine/usage_sampler.h"

#include <chrono>

#include "common/win32/text.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/process_programs.h"

namespace sentrix {

UsageSampler::UsageSampler(HWND notify) : notify_(notify), result_(std::make_shared<Result>()) {}

// A sample under way may take long on a busy system; it is let go within
// the shutdown's budget.
UsageSampler::~UsageSampler() { worker_.Stop(common::Worker::Queued::kDrop, ShutdownBudget::Left()); }

bool UsageSampler::Start() {
  if (result_->running.exchange(true)) return false;
  const bool posted = worker_.Post([result = result_, notify = notify_] {
    std::vector<std::string> paths = Sample();
    {
      std::lock_guard<std::mutex> guard(result->lock);
      result->paths = std::move(paths);
      result->ready = true;
    }
    result->running.store(false);
    PostMessageW(notify, kMsgSampleDone, 0, 0);
  });
  if (!posted) result_->running.store(false);
  return posted;
}

bool UsageSampler::TakeResult(std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> guard(result_->lock);
  if (!result_->ready) return false;
  result_->ready = false;
  paths = std::move(result_->paths);
  result_->paths.clear();
  return true;
}

std::vector<std::string> UsageSampler::Sample() {
  std::vector<std::string> paths;
  for (DWORD processId : ProcessesWithTopLevelWindows())
    for (const std::wstring& program : ProgramFilesOfProcess(processId)) paths.push_back(common::Narrow(program));
  return paths;
}

}  // namespace sentrix
