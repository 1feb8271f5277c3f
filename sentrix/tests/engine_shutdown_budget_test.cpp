#include "sentrix/engine/shutdown_budget.h"

#include <gtest/gtest.h>

#include <thread>

namespace sentrix {
namespace {

using namespace std::chrono_literals;

TEST(ShutdownBudget, TheWholeBudgetUntilBegunThenWhatIsLeftOfIt) {
  ShutdownBudget::Reset();
  EXPECT_EQ(ShutdownBudget::Left(), kShutdownBudget);
  ShutdownBudget::Begin();
  std::this_thread::sleep_for(50ms);
  const auto left = ShutdownBudget::Left();
  EXPECT_LE(left, kShutdownBudget - 50ms);
  EXPECT_GT(left, 0ms);
  // A later Begin keeps the first start: the waits share one budget.
  ShutdownBudget::Begin();
  EXPECT_LE(ShutdownBudget::Left(), left);
  ShutdownBudget::Reset();
  EXPECT_EQ(ShutdownBudget::Left(), kShutdownBudget);
}

TEST(ShutdownBudget, ShorterThanRemoversWaitForTheAnswer) {
  // Remover waits 10 s for Sentrix to handle WM_DESTROY: every wait of the
  // shutdown together stays inside that, with room for the process's end.
  EXPECT_LT(kShutdownBudget, 10s);
  EXPECT_LT(kWorkerIdleEnd, kShutdownBudget);
}

}  // namespace
}  // namespace sentrix
