#include "sentrix/engine/usage_sampler.h"

#include "common/win32/text.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/process_programs.h"

namespace sentrix {

UsageSampler::~UsageSampler() {
  if (thread_.joinable()) thread_.join();
}

bool UsageSampler::Start() {
  if (running_.exchange(true)) return false;
  if (thread_.joinable()) thread_.join();  // the previous sample, already finished
  thread_ = std::thread([this] {
    std::vector<std::string> paths = Sample();
    {
      std::lock_guard<std::mutex> guard(lock_);
      result_ = std::move(paths);
      ready_ = true;
    }
    running_.store(false);
    PostMessageW(notify_, kMsgSampleDone, 0, 0);
  });
  return true;
}

bool UsageSampler::TakeResult(std::vector<std::string>& paths) {
  std::lock_guard<std::mutex> guard(lock_);
  if (!ready_) return false;
  ready_ = false;
  paths = std::move(result_);
  result_.clear();
  return true;
}

std::vector<std::string> UsageSampler::Sample() {
  std::vector<std::string> paths;
  for (DWORD processId : ProcessesWithTopLevelWindows())
    for (const std::wstring& program : ProgramFilesOfProcess(processId)) paths.push_back(common::Narrow(program));
  return paths;
}

}  // namespace sentrix
