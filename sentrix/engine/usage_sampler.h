// Takes a usage sample on a thread of its own: opening every process that
// owns a window and reading its program path can take long enough to make
// Windows drop the hooks if it ran on the window's thread. When the sample
// is ready the service window gets kMsgSampleDone and collects it.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sentrix {

class UsageSampler {
 public:
  explicit UsageSampler(HWND notify) : notify_(notify) {}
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
  HWND notify_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> result_;
  bool ready_ = false;
};

}  // namespace sentrix
