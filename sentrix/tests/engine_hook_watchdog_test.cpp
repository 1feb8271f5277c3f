#include "sentrix/engine/hook_watchdog.h"

#include <gtest/gtest.h>

namespace sentrix {
namespace {

TEST(HookWatchdog, QuietWhileNoInputArrives) {
  HookWatchdog w;
  w.Rearm(1000);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(w.Check(1000, 1000));
}

TEST(HookWatchdog, QuietWhenTheHooksSeeTheInput) {
  HookWatchdog w;
  w.Rearm(1000);
  // Each check: the system's last input and the hook's last event.
  EXPECT_FALSE(w.Check(3000, 3005));
  EXPECT_FALSE(w.Check(5000, 5001));
  EXPECT_FALSE(w.Check(5000, 5001));
}

TEST(HookWatchdog, GivesAHookAWholePeriodForTheLatestInput) {
  HookWatchdog w;
  w.Rearm(1000);
  // Input at 3000 not yet seen: judged only at the next check.
  EXPECT_FALSE(w.Check(3000, 1000));
  EXPECT_FALSE(w.Check(3000, 3010));  // seen meanwhile
}

TEST(HookWatchdog, InputNoHookSawMeansAHookIsGone) {
  HookWatchdog w;
  w.Rearm(1000);
  EXPECT_FALSE(w.Check(3000, 1500));
  EXPECT_TRUE(w.Check(3500, 1500));
}

TEST(HookWatchdog, ToleratesSmallClockSkew) {
  HookWatchdog w;
  w.Rearm(1000);
  EXPECT_FALSE(w.Check(3000, 3000 - HookWatchdog::kToleranceMs));
  EXPECT_FALSE(w.Check(3000, 3000 - HookWatchdog::kToleranceMs));
  HookWatchdog v;
  v.Rearm(1000);
  EXPECT_FALSE(v.Check(3000, 3000 - HookWatchdog::kToleranceMs - 1));
  EXPECT_TRUE(v.Check(3000, 3000 - HookWatchdog::kToleranceMs - 1));
}

TEST(HookWatchdog, InputBeforeTheInstallDoesNotCount) {
  HookWatchdog w;
  w.Rearm(5000);
  EXPECT_FALSE(w.Check(5000, 100));
  EXPECT_FALSE(w.Check(5000, 100));
}

TEST(HookWatchdog, RearmAfterAReinstallStartsAfresh) {
  HookWatchdog w;
  w.Rearm(1000);
  EXPECT_FALSE(w.Check(2000, 1000));
  EXPECT_TRUE(w.Check(2000, 1000));
  w.Rearm(2000);  // hooks put back; nothing new typed since
  EXPECT_FALSE(w.Check(2000, 1000));
  EXPECT_FALSE(w.Check(2000, 1000));
  // The new hooks miss new input too: caught again.
  EXPECT_FALSE(w.Check(4000, 1000));
  EXPECT_TRUE(w.Check(4000, 1000));
}

TEST(HookWatchdog, NotArmedNeverFires) {
  HookWatchdog w;
  EXPECT_FALSE(w.Check(5000, 0));
  EXPECT_FALSE(w.Check(9000, 0));
}

TEST(HookWatchdog, TickCountWrapAround) {
  HookWatchdog w;
  const uint32_t nearEnd = 0xFFFFF000u;
  w.Rearm(nearEnd);
  // Input after the wrap, seen by the hook: quiet.
  EXPECT_FALSE(w.Check(0x00000100u, 0x00000110u));
  EXPECT_FALSE(w.Check(0x00000100u, 0x00000110u));
  // Input after the wrap, the hook's last event before it: a loss.
  HookWatchdog v;
  v.Rearm(nearEnd);
  EXPECT_FALSE(v.Check(0x00000800u, nearEnd + 16));
  EXPECT_TRUE(v.Check(0x00000800u, nearEnd + 16));
}

}  // namespace
}  // namespace sentrix
