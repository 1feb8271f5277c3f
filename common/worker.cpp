#include "common/worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace common {

struct Worker::State {
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool running = false;  // a job is running now
  bool stopping = false;
  bool ended = false;    // the thread has left its loop
  std::thread thread;

  void Serve() {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held, [this] { return stopping || !jobs.empty(); });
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
    ended = true;
    changed.notify_all();
  }
};

Worker::Worker() : state_(std::make_shared<State>()) {
  // The thread shares the state, so a thread let go past a deadline never
  // touches freed memory.
  state_->thread = std::thread([state = state_] { state->Serve(); });
}

Worker::~Worker() { Stop(Queued::kFinish); }

bool Worker::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> held(state_->lock);
    if (state_->stopping) return false;
    state_->jobs.push_back(std::move(job));
  }
  state_->changed.notify_all();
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

bool Worker::Stop(Queued queued, std::chrono::milliseconds deadline) {
  {
    std::unique_lock<std::mutex> held(state_->lock);
    if (!state_->thread.joinable()) return state_->ended;
    state_->stopping = true;
    if (queued == Queued::kDrop) state_->jobs.clear();
    state_->changed.notify_all();
    const bool ended = deadline == std::chrono::milliseconds::max()
                           ? (state_->changed.wait(held, [this] { return state_->ended; }), true)
                           : state_->changed.wait_for(held, deadline, [this] { return state_->ended; });
    if (!ended) {
      state_->thread.detach();
      return false;
    }
  }
  state_->thread.join();
  return true;
}

}  // namespace common
