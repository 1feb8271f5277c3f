// The desktop's client size as Sentrix last recorded it. After a display
// change a watcher job, on a worker of its own, records the new size; the
// main thread reads it. The values are atomics, so readers never see a torn
// size.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

class DesktopSize {
 public:
  DesktopSize() = default;
  // Ends a running watch at its next poll and drops the queued ones.
  ~DesktopSize();
  DesktopSize(const DesktopSize&) = delete;
  DesktopSize& operator=(const DesktopSize&) = delete;

  int32_t width() const { return width_.load(); }
  int32_t height() const { return height_.load(); }
  void Record(int32_t width, int32_t height);
  // Reads the desktop window's client size now and records it.
  void RecordCurrent();

  // Queues a watch: it polls the desktop every 100 ms until its size
  // differs from the recorded one, or for at most `limitMs` (a change that
  // keeps the size would otherwise keep it polling), then records what it
  // read. Watches run one after another.
  bool StartWatcher(DWORD limitMs = 5000);

  // Watches queued or running (for tests).
  int RunningWatchers() const { return watchers_.load(); }

  // Shutdown: the running watch ends at its next poll, queued ones are
  // dropped, and the worker is joined.
  void Stop();

 private:
  void Watch(DWORD limitMs);

  std::atomic<int32_t> width_{0};
  std::atomic<int32_t> height_{0};
  std::atomic<int> watchers_{0};
  // Last: its thread is joined before the values it writes go.
  common::Worker worker_{kWorkerIdleEnd};
};

}  // namespace sentrix
