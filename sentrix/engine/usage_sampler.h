// Takes a usage sample on a worker thread: opening every process that owns
// a window and reading its program path takes too long for the window's
// thread. When the sample is ready the service window gets kMsgSampleDone
// and collects it.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

class UsageSampler {
 public:
  explicit UsageSampler(HWND notify);
  // A sample still running is waited for briefly, then left to end with Sentrix.
  ~UsageSampler();
  UsageSampler(const UsageSampler&) = delete;
  UsageSampler& operator=(const UsageSampler&) = delete;

  // Starts a sample; false (and nothing started) while one is still running.
  bool Start();
  // The program paths (UTF-8) of the finished sample, in the order found;
  // false when no finished sample is waiting.
  bool TakeResult(std::vector<std::string>& paths);

  // The sample itself, synchronous.
  static std::vector<std::string> Sample();

 private:
  // Shared with the job, so a job left running touches nothing freed.
  struct Result {
    std::atomic<bool> running{false};
    std::mutex lock;
    std::vector<std::string> paths;
    bool ready = false;
  };

  HWND notify_;
  std::shared_ptr<Result> result_;
  common::Worker worker_{kWorkerIdleEnd};
};

}  // namespace sentrix
