// What a test's stand-in was asked to do, in order, noted from any thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace sentrixtest {

class CallRecord {
 public:
  void Note(const std::string& call) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(call);
  }
  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
};

}  // namespace sentrixtest
