#include "storelink/core/schedule.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "storelink/tests/test_util.h"

namespace storelink {
namespace {

using testing::At;

Schedule Make(const char* first, uint32_t interval, std::optional<const char*> last = std::nullopt) {
  Schedule s;
  s.first = At(first);
  s.interval = interval;
  if (last) s.last = At(*last);
  return s;
}

TEST(AddIntervalTest, StepsByWholeMinutes) {
  struct Case {
    const char* from;
    uint32_t minutes;
    const char* to;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-03-07 10:00:00", 30, "2026-03-07 10:30:00"},
           {"2026-03-07 10:00:00", 90, "2026-03-07 11:30:00"},
           {"2026-03-07 10:00:00", 1440, "2026-03-08 10:00:00"},
           {"2026-03-07 10:00:00", 1501, "2026-03-08 11:01:00"},
           {"2026-03-07 10:00:00", 0, "2026-03-07 10:00:00"},
           {"2026-03-07 10:00:25", 1, "2026-03-07 10:01:25"},
           {"2026-12-31 23:59:00", 1, "2027-01-01 00:00:00"},
           {"2024-02-28 23:30:00", 60, "2024-02-29 00:30:00"},
           {"2023-02-28 23:30:00", 60, "2023-03-01 00:30:00"},
           {"2026-03-07 10:00:00", 525600, "2027-03-07 10:00:00"},
       }) {
    auto t = AddInterval(At(c.from), c.minutes);
    ASSERT_TRUE(t) << c.from << " + " << c.minutes;
    EXPECT_EQ(t->Text(), c.to) << c.from << " + " << c.minutes;
  }
}

TEST(AddIntervalTest, NothingPastTheLastDate) {
  EXPECT_EQ(AddInterval(At("9999-12-31 23:58:00"), 2), std::nullopt);
  EXPECT_EQ(AddInterval(At("9999-12-31 23:58:00"), 1)->Text(), "9999-12-31 23:59:00");
  // A negative long read as unsigned: thousands of years.
  EXPECT_EQ(AddInterval(At("2026-03-07 10:00:00"), std::numeric_limits<uint32_t>::max()), std::nullopt);
}

TEST(IsDueByTest, ThatMinuteOrAnyBeforeItNotTheSeconds) {
  struct Case {
    const char* first;
    const char* now;
    bool due;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-03-07 10:00:00", "2026-03-07 10:00:00", true},
           {"2026-03-07 10:00:00", "2026-03-07 10:00:30", true},
           {"2026-03-07 10:00:00", "2026-03-07 10:00:59", true},
           {"2026-03-07 10:00:45", "2026-03-07 10:00:05", true},
           {"2026-03-07 10:00:00", "2026-03-07 10:01:05", true},  // a late tick
           {"2026-03-06 10:00:00", "2026-03-07 10:00:00", true},
           {"2025-03-07 10:00:00", "2026-03-07 10:00:00", true},
           {"2026-03-07 10:00:00", "2026-03-07 09:59:59", false},
           {"2026-03-07 10:01:00", "2026-03-07 10:00:59", false},
           {"2027-03-07 10:00:00", "2026-03-07 10:00:00", false},
       })
    EXPECT_EQ(IsDueBy(At(c.first), At(c.now)), c.due) << c.first << " at " << c.now;
}

TEST(AfterRunTest, ASingleRunIsCleared) {
  for (const char* now : {"2026-03-07 10:00:00", "2026-03-07 10:01:05", "2026-03-09 00:00:00"})
    EXPECT_TRUE(AfterRun(Make("2026-03-07 10:00:00", 0), At(now)).clear) << now;
}

TEST(AfterRunTest, StepsOnUnlessTheStepPassesTheLastDate) {
  const auto now = At("2026-03-07 10:00:20");
  auto passed = AfterRun(Make("2026-03-07 10:00:00", 90, "2026-03-07 11:00:00"), now);
  EXPECT_TRUE(passed.clear);

  auto atLimit = AfterRun(Make("2026-03-07 10:00:00", 90, "2026-03-07 11:30:00"), now);
  EXPECT_FALSE(atLimit.clear);
  EXPECT_EQ(atLimit.next.Text(), "2026-03-07 11:30:00");

  auto noLimit = AfterRun(Make("2026-03-07 10:00:00", 1501), now);
  EXPECT_FALSE(noLimit.clear);
  EXPECT_EQ(noLimit.next.Text(), "2026-03-08 11:01:00");
}

TEST(AfterRunTest, TheNewTimeHasNoSeconds) {
  auto c = AfterRun(Make("2026-03-07 10:00:40", 30), At("2026-03-07 10:00:05"));
  EXPECT_FALSE(c.clear);
  EXPECT_EQ(c.next.Text(), "2026-03-07 10:30:00");
}

TEST(AfterRunTest, ALateRunMovesToTheFirstStepAfterNowsMinute) {
  struct Case {
    const char* first;
    uint32_t interval;
    const char* now;
    const char* next;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-03-07 10:00:00", 30, "2026-03-07 10:00:59", "2026-03-07 10:30:00"},  // on time: one step
           {"2026-03-07 10:00:00", 1, "2026-03-07 10:00:30", "2026-03-07 10:01:00"},
           {"2026-03-07 10:00:00", 1, "2026-03-07 10:01:05", "2026-03-07 10:02:00"},   // a minute late
           {"2026-03-07 10:00:00", 30, "2026-03-07 10:30:00", "2026-03-07 11:00:00"},  // a step's minute is past too
           {"2026-03-07 10:00:00", 30, "2026-03-07 10:29:59", "2026-03-07 10:30:00"},
           {"2026-03-07 10:00:00", 30, "2026-03-07 11:47:10", "2026-03-07 12:00:00"},  // several steps late
           {"2026-03-07 10:00:45", 7, "2026-03-07 10:21:00", "2026-03-07 10:28:00"},
           {"2026-03-06 10:00:00", 1440, "2026-03-07 10:00:05", "2026-03-08 10:00:00"},
       }) {
    auto change = AfterRun(Make(c.first, c.interval), At(c.now));
    EXPECT_FALSE(change.clear) << c.first << " every " << c.interval << " at " << c.now;
    EXPECT_EQ(change.next.Text(), c.next) << c.first << " every " << c.interval << " at " << c.now;
    EXPECT_GT(change.next.Minutes(), At(c.now).Minutes());
  }
}

TEST(AfterRunTest, ALateRunClearsWhenItsNextStepPassesTheLastDate) {
  const auto now = At("2026-03-07 11:47:10");
  EXPECT_TRUE(AfterRun(Make("2026-03-07 10:00:00", 30, "2026-03-07 11:59:00"), now).clear);
  auto atLimit = AfterRun(Make("2026-03-07 10:00:00", 30, "2026-03-07 12:00:00"), now);
  EXPECT_FALSE(atLimit.clear);
  EXPECT_EQ(atLimit.next.Text(), "2026-03-07 12:00:00");
}

TEST(AfterRunTest, AStepPastTheCalendarClears) {
  EXPECT_TRUE(AfterRun(Make("2026-03-07 10:00:00", std::numeric_limits<uint32_t>::max()), At("2026-03-07 10:00:00"))
                  .clear);
  EXPECT_TRUE(AfterRun(Make("9999-12-31 23:00:00", 30), At("9999-12-31 23:59:00")).clear);
}

TEST(AfterMissedRunsTest, ResumesAtTheFirstStepAtOrAfterNow) {
  struct Case {
    const char* first;
    uint32_t interval;
    const char* now;
    const char* next;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-03-07 08:00:00", 30, "2026-03-07 09:47:00", "2026-03-07 10:00:00"},
           {"2026-03-07 08:00:00", 30, "2026-03-07 09:47:31", "2026-03-07 10:00:00"},
           {"2026-03-07 08:00:00", 30, "2026-03-07 10:00:00", "2026-03-07 10:00:00"},  // t < now stops at equality
           {"2026-03-07 08:00:00", 30, "2026-03-07 10:00:01", "2026-03-07 10:30:00"},
           {"2026-03-07 08:00:00", 1440, "2026-03-10 07:00:00", "2026-03-10 08:00:00"},
           {"2026-03-07 08:00:00", 1501, "2026-03-08 09:00:00", "2026-03-08 09:01:00"},
           {"2026-03-07 08:00:00", 1, "2026-03-07 08:00:01", "2026-03-07 08:01:00"},
           {"2016-03-07 08:00:00", 7, "2026-03-07 09:47:00", "2026-03-07 09:48:00"},
       }) {
    auto change = AfterMissedRuns(Make(c.first, c.interval), At(c.now));
    EXPECT_FALSE(change.clear) << c.first << " every " << c.interval << " at " << c.now;
    EXPECT_EQ(change.next.Text(), c.next) << c.first << " every " << c.interval << " at " << c.now;
  }
}

TEST(AfterMissedRunsTest, MatchesStepByStepAdding) {
  // The closed form must land where adding one step at a time lands.
  const auto first = At("2026-01-01 00:00:00");
  for (uint32_t interval : {1u, 7u, 30u, 59u, 61u, 1439u, 1440u, 1501u, 10080u}) {
    for (int64_t late : {1, 59, 60, 61, 1440, 99999, 525600}) {
      const auto now = first.AddMinutes(late).WithSecond(static_cast<int>(late % 60));
      store::DateTime t = first;
      while (t < now) t = *AddInterval(t, interval);
      auto change = AfterMissedRuns(Schedule{first, std::nullopt, interval}, now);
      ASSERT_FALSE(change.clear);
      EXPECT_EQ(change.next.Text(), t.Text()) << interval << " " << late;
    }
  }
}

TEST(AfterMissedRunsTest, ASingleRunIsDroppedNotRunLate) {
  EXPECT_TRUE(AfterMissedRuns(Make("2026-03-07 08:00:00", 0), At("2026-03-07 09:47:00")).clear);
}

TEST(AfterMissedRunsTest, ClearsWhenTheResumedStepPassesTheLastDate) {
  const auto now = At("2026-03-07 09:47:00");
  EXPECT_TRUE(AfterMissedRuns(Make("2026-03-07 08:00:00", 30, "2026-03-07 09:59:00"), now).clear);
  auto atLimit = AfterMissedRuns(Make("2026-03-07 08:00:00", 30, "2026-03-07 10:00:00"), now);
  EXPECT_FALSE(atLimit.clear);
  EXPECT_EQ(atLimit.next.Text(), "2026-03-07 10:00:00");
  EXPECT_TRUE(AfterMissedRuns(Make("2026-03-07 08:00:00", std::numeric_limits<uint32_t>::max()), now).clear);
}

}  // namespace
}  // namespace storelink
