// The one way the programs run background work: a thread of its own that
// runs jobs one after another, in the order they were posted, owned by an
// object that ends and joins it. The thread starts with the first job, so
// a worker that is never needed costs no thread; one made with an idle
// time also ends its thread after that long without a job and starts a new
// one with the next (a thread's stack is what a resident program keeps).
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace common {

class Worker {
 public:
  enum class Queued { kFinish, kDrop };

  Worker();
  explicit Worker(std::chrono::milliseconds idleEnd);
  // Stop(Queued::kFinish) without a deadline.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues a job; false (and nothing queued) once Stop has begun.
  bool Post(std::function<void()> job);
  // Jobs waiting to start are dropped; the running one finishes. Returns
  // how many were dropped.
  size_t DropQueued();
  // True while a job runs or waits.
  bool Busy() const;
  // Waits until every job posted so far has finished; false at the deadline.
  bool WaitIdle(std::chrono::milliseconds deadline) const;
  // For long jobs: true once Stop has begun, so they can end early.
  bool StopRequested() const;
  // Whether a thread serves the worker now (for tests).
  bool HasThread() const;

  // Ends the thread: no new jobs, the queued ones run or are dropped, and
  // the thread is joined. Past the deadline (a job hung in a system call)
  // the thread is left to end with the process and false is returned.
  bool Stop(Queued queued, std::chrono::milliseconds deadline = std::chrono::milliseconds::max());

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace common
