#include "sentrix/engine/shutdown_budget.h"

#include <atomic>

namespace sentrix {

namespace {

using Clock = std::chrono::steady_clock;

// Ticks of the steady clock at Begin(); 0 before.
std::atomic<Clock::rep> g_begun{0};

}  // namespace

void ShutdownBudget::Begin() {
  Clock::rep expected = 0;
  const Clock::rep now = Clock::now().time_since_epoch().count();
  g_begun.compare_exchange_strong(expected, now == 0 ? 1 : now);
}

std::chrono::milliseconds ShutdownBudget::Left() {
  const Clock::rep begun = g_begun.load();
  if (begun == 0) return kShutdownBudget;
  const auto spent =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Clock::time_point(Clock::duration(begun)));
  return spent >= kShutdownBudget ? std::chrono::milliseconds(0) : kShutdownBudget - spent;
}

void ShutdownBudget::Reset() { g_begun.store(0); }

}  // namespace sentrix
