#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "common/worker.h"

using namespace std::chrono_literals;

namespace {

// A gate a job waits at until the test opens it.
struct Gate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  void Open() {
    std::lock_guard<std::mutex> held(lock);
    open = true;
    opened.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> held(lock);
    opened.wait(held, [this] { return open; });
  }
};

}  // namespace

TEST(Worker, RunsJobsInOrderOnAThreadOfItsOwn) {
  std::vector<int> order;
  std::thread::id ran;
  {
    common::Worker worker;
    for (int i = 0; i < 5; ++i) worker.Post([&order, i] { order.push_back(i); });
    worker.Post([&ran] { ran = std::this_thread::get_id(); });
    EXPECT_TRUE(worker.WaitIdle(10s));
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_NE(ran, std::this_thread::get_id());
}

TEST(Worker, DestructorLetsQueuedJobsFinish) {
  std::atomic<int> done{0};
  Gate gate;
  {
    common::Worker worker;
    worker.Post([&] { gate.Wait(); ++done; });
    worker.Post([&] { ++done; });
    gate.Open();
  }
  EXPECT_EQ(done.load(), 2);
}

TEST(Worker, DroppedJobsNeverRun) {
  std::atomic<int> done{0};
  Gate gate, started;
  common::Worker worker;
  worker.Post([&] { started.Open(); gate.Wait(); ++done; });
  started.Wait();
  worker.Post([&] { done += 100; });
  worker.Post([&] { done += 100; });
  EXPECT_EQ(worker.DropQueued(), 2u);
  gate.Open();
  EXPECT_TRUE(worker.WaitIdle(10s));
  EXPECT_EQ(done.load(), 1);  // the running job finished; the dropped ones never ran
  EXPECT_FALSE(worker.Busy());
}

TEST(Worker, StopWithDropRunsNothingQueuedAndRefusesNewJobs) {
  std::atomic<int> done{0};
  Gate gate, started;
  common::Worker worker;
  worker.Post([&] { started.Open(); gate.Wait(); ++done; });
  started.Wait();
  for (int i = 0; i < 3; ++i) worker.Post([&] { done += 100; });
  std::thread opener([&] {
    while (!worker.StopRequested()) std::this_thread::yield();
    gate.Open();
  });
  EXPECT_TRUE(worker.Stop(common::Worker::Queued::kDrop));
  opener.join();
  EXPECT_EQ(done.load(), 1);
  EXPECT_FALSE(worker.Post([&] { done += 1000; }));
  EXPECT_EQ(done.load(), 1);
}

TEST(Worker, StopPastItsDeadlineLetsAHungJobGo) {
  auto gate = std::make_shared<Gate>();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  {
    common::Worker worker;
    worker.Post([gate, finished] { gate->Wait(); finished->store(true); });
    EXPECT_FALSE(worker.Stop(common::Worker::Queued::kFinish, 50ms));
  }
  // The worker object is gone; the job it let go still ends safely.
  gate->Open();
  for (int i = 0; i < 1000 && !finished->load(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_TRUE(finished->load());
}

TEST(Worker, AJobThatThrowsDoesNotStopTheNext) {
  std::atomic<bool> second{false};
  common::Worker worker;
  worker.Post([] { throw std::runtime_error("first job fails"); });
  worker.Post([&] { second = true; });
  EXPECT_TRUE(worker.WaitIdle(10s));
  EXPECT_TRUE(second.load());
}

TEST(Worker, StartsItsThreadWithTheFirstJob) {
  common::Worker worker;
  EXPECT_FALSE(worker.HasThread()) << "no thread before there is work";
  std::atomic<int> done{0};
  worker.Post([&] { ++done; });
  EXPECT_TRUE(worker.HasThread());
  EXPECT_TRUE(worker.WaitIdle(10s));
  EXPECT_EQ(done.load(), 1);
  EXPECT_TRUE(worker.HasThread()) << "without an idle time the thread stays";
}

TEST(Worker, NeverStartedStopsAtOnceAndRefusesJobs) {
  common::Worker worker(50ms);
  EXPECT_TRUE(worker.Stop(common::Worker::Queued::kFinish, 1s));
  EXPECT_FALSE(worker.Post([] {}));
  EXPECT_FALSE(worker.HasThread());
}

TEST(Worker, IdleThreadEndsAndTheNextJobStartsAnother) {
  common::Worker worker(50ms);
  std::vector<std::thread::id> threads;
  std::mutex lock;
  auto note = [&] {
    std::lock_guard<std::mutex> held(lock);
    threads.push_back(std::this_thread::get_id());
  };
  // A burst shares one thread.
  for (int i = 0; i < 3; ++i) worker.Post(note);
  EXPECT_TRUE(worker.WaitIdle(10s));
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (worker.HasThread() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  EXPECT_FALSE(worker.HasThread()) << "the idle thread ended";
  // Jobs still run, in order, on a new thread.
  worker.Post(note);
  EXPECT_TRUE(worker.WaitIdle(10s));
  ASSERT_EQ(threads.size(), 4u);
  EXPECT_EQ(threads[0], threads[1]);
  EXPECT_EQ(threads[1], threads[2]);
  EXPECT_TRUE(worker.Stop(common::Worker::Queued::kFinish, 10s));
  EXPECT_FALSE(worker.Post(note));
}

TEST(Worker, JobsPostedAsTheIdleThreadEndsAllRun) {
  // Posting right at the idle time's end races the thread's leaving: every
  // job must still run, once.
  common::Worker worker(1ms);
  std::atomic<int> done{0};
  for (int i = 0; i < 200; ++i) {
    worker.Post([&] { ++done; });
    if (i % 7 == 0) std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(worker.WaitIdle(10s));
  EXPECT_TRUE(worker.Stop(common::Worker::Queued::kFinish, 10s));
  EXPECT_EQ(done.load(), 200);
}
