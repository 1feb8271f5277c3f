#include "common/worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace common {

struct Worker::State {
  explicit State(std::chrono::milliseconds end) : idleEnd(end) {}

  const std::chrono::milliseconds idleEnd;  // max: the thread stays until Stop
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool running = false;  // a job is running now
  bool stopping = false;
  bool serving = false;  // a thread is in its loop and will take the jobs posted
  std::thread thread;

  void Serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      const auto ready = [this] { return stopping || !jobs.empty(); };
      if (idleEnd == std::chrono::milliseconds::max()) changed.wait(held, ready);
      else changed.wait_for(held, idleEnd, ready);
      // Stopping, or idle for long enough: the next job starts a new thread.
      if (jobs.empty()) break;
      std::function<void()> job = std::move(jobs.front());
      jobs.pop_front();
      running = true;
      held.unlock();
      try {
        job();
      } catch (...) {
        // A job's failure is its own; the next job still runs.
      }
      held.lock();
      running = false;
      changed.notify_all();
    }
    serving = false;
    changed.notify_all();
  }
};

Worker::Worker() : Worker(std::chrono::milliseconds::max()) {}

Worker::Worker(std::chrono::milliseconds idleEnd) : state_(std::make_shared<State>(idleEnd)) {}

Worker::~Worker() { Stop(Queued::kFinish); }

bool Worker::Post(std::function<void()> job) {
  std::thread ended;
  {
    std::lock_guard<std::mutex> held(state_->lock);
    if (state_->stopping) return false;
    state_->jobs.push_back(std::move(job));
    if (!state_->serving) {
      // The thread that left on idle (if any) is past its loop: joined below.
      ended = std::move(state_->thread);
      state_->serving = true;
      // The thread shares the state, so a thread let go past a deadline
      // never touches freed memory.
      state_->thread = std::thread([state = state_] { state->Serve(); });
    }
  }
  state_->changed.notify_all();
  if (ended.joinable()) ended.join();
  return true;
}

size_t Worker::DropQueued() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> held(state_->lock);
    dropped.swap(state_->jobs);
  }
  state_->changed.notify_all();
  return dropped.size();
}

bool Worker::Busy() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->running || !state_->jobs.empty();
}

bool Worker::WaitIdle(std::chrono::milliseconds deadline) const {
  std::unique_lock<std::mutex> held(state_->lock);
  return state_->changed.wait_for(held, deadline, [this] { return !state_->running && state_->jobs.empty(); });
}

bool Worker::StopRequested() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->stopping;
}

bool Worker::HasThread() const {
  std::lock_guard<std::mutex> held(state_->lock);
  return state_->serving;
}

bool Worker::Stop(Queued queued, std::chrono::milliseconds deadline) {
  {
    std::unique_lock<std::mutex> held(state_->lock);
    state_->stopping = true;
    if (queued == Queued::kDrop) state_->jobs.clear();
    state_->changed.notify_all();
    // Never started, or already joined; false while a thread let go runs on.
    if (!state_->thread.joinable()) return !state_->serving;
    const auto left = [this] { return !state_->serving; };
    const bool ended = deadline == std::chrono::milliseconds::max()
                           ? (state_->changed.wait(held, left), true)
                           : state_->changed.wait_for(held, deadline, left);
    if (!ended) {
      state_->thread.detach();
      return false;
    }
  }
  state_->thread.join();
  return true;
}

}  // namespace common
