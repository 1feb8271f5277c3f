// The desktop's client size as Sentrix last recorded it. Short-lived watcher
// threads record the new size after a display change; the main thread
// reads it. The values are atomics, so readers never see a torn size.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace sentrix {

class DesktopSize {
 public:
  DesktopSize();
  // Lets running watchers end at their next poll.
  ~DesktopSize();
  DesktopSize(const DesktopSize&) = delete;
  DesktopSize& operator=(const DesktopSize&) = delete;

  int32_t width() const { return state_->width.load(); }
  int32_t height() const { return state_->height.load(); }
  void Record(int32_t width, int32_t height);
  // Reads the desktop window's client size now and records it.
  void RecordCurrent();

  // Starts a watcher thread: it polls the desktop every 100 ms until its
  // size differs from the recorded one, or for at most `limitMs` (a change
  // that keeps the size would otherwise keep it polling), then records
  // what it read and ends.
  bool StartWatcher(DWORD limitMs = 5000);

  // Watchers still running (for shutdown and tests).
  int RunningWatchers() const { return state_->watchers.load(); }

 private:
  struct State {
    std::atomic<int32_t> width{0};
    std::atomic<int32_t> height{0};
    std::atomic<bool> stop{false};
    std::atomic<int> watchers{0};
  };
  struct WatchJob {
    std::shared_ptr<State> state;
    DWORD limitMs;
  };
  static DWORD WINAPI Watch(void* job);

  std::shared_ptr<State> state_;
};

}  // namespace sentrix
