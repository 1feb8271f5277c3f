#include "storelink/core/scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "storelink/core/queries.h"
#include "storelink/tests/test_util.h"
#include "tests/support/temp_store.h"

namespace storelink {
namespace {

using testing::At;

struct Columns {
  std::optional<std::string> first, last;
  std::optional<int64_t> interval;
  bool Cleared() const { return !first && !last && !interval; }
};

class SchedulerTest : public ::testing::Test {
 protected:
  const store::Database& db() { return store_.db(); }

  // A scheduled row; the dates as the store keeps them.
  int64_t AddScheduled(std::optional<std::string> first, std::optional<int64_t> interval,
                       std::optional<std::string> last = std::nullopt, std::optional<int64_t> id = std::nullopt) {
    db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand, firstdate, lastdate, interval) "
             "VALUES (?, 0, 0, ?, ?, ?, ?)",
             id, std::string("command ").append(std::to_string(++made_)), first, last, interval);
    return db().LastInsertId();
  }

  Columns Read(int64_t id) {
    auto s = db().Prepare("SELECT firstdate, lastdate, interval FROM Commands WHERE IdCommand = ?");
    s.Bind(id);
    EXPECT_TRUE(s.Step()) << id;
    return Columns{s.OptText(0), s.OptText(1), s.OptInt64(2)};
  }

  std::string Gather(const char* now, size_t capacity = kScheduleBufferSize) {
    return GatherScheduledCommands(db(), At(now), capacity, lock_);
  }
  void Adjust(const char* now) { AdjustScheduledTimes(db(), At(now), lock_); }

  testsupport::TempStore store_;
  testing::CountingLock lock_;
  int made_ = 0;
};

std::string Ids(std::initializer_list<int64_t> ids) {
  std::string text;
  for (auto id : ids) text.append("-").append(std::to_string(id));
  return text;
}

TEST_F(SchedulerTest, ASingleRunIsReturnedInItsMinuteAndCleared) {
  auto id = AddScheduled("2026-03-07 10:00:00", 0);
  EXPECT_EQ(Gather("2026-03-07 10:00:30"), Ids({id}));
  EXPECT_TRUE(Read(id).Cleared());
  EXPECT_EQ(Gather("2026-03-07 10:01:00"), "");
}

TEST_F(SchedulerTest, NinetyMinutesPastTheLastDateClears) {
  auto id = AddScheduled("2026-03-07 10:00:00", 90, "2026-03-07 11:00:00");
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({id}));
  EXPECT_TRUE(Read(id).Cleared());
}

TEST_F(SchedulerTest, NinetyMinutesAtTheLastDateStays) {
  auto id = AddScheduled("2026-03-07 10:00:00", 90, "2026-03-07 11:30:00");
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({id}));
  auto c = Read(id);
  EXPECT_EQ(c.first, "2026-03-07 11:30:00");
  EXPECT_EQ(c.last, "2026-03-07 11:30:00");
  EXPECT_EQ(c.interval, 90);
  // Due again at 11:30; the next step would pass the last date.
  EXPECT_EQ(Gather("2026-03-07 11:30:10"), Ids({id}));
  EXPECT_TRUE(Read(id).Cleared());
}

TEST_F(SchedulerTest, StepsOfADayAndOfADayAnHourAndAMinute) {
  auto day = AddScheduled("2026-03-07 10:00:00", 1440);
  auto more = AddScheduled("2026-03-07 10:00:00", 1501);
  EXPECT_EQ(Gather("2026-03-07 10:00:05"), Ids({day, more}));
  EXPECT_EQ(Read(day).first, "2026-03-08 10:00:00");
  EXPECT_EQ(Read(more).first, "2026-03-08 11:01:00");
  EXPECT_EQ(Read(more).interval, 1501);
}

TEST_F(SchedulerTest, RowsOfOneMinuteComeInAscendingFirstdate) {
  auto late = AddScheduled("2026-03-07 10:00:40", 30, std::nullopt, 12);
  auto early = AddScheduled("2026-03-07 10:00:10", 30, std::nullopt, 15);
  auto tieA = AddScheduled("2026-03-07 10:00:20", 30, std::nullopt, 40);
  auto tieB = AddScheduled("2026-03-07 10:00:20", 30, std::nullopt, 33);
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({early, tieB, tieA, late}));
}

TEST_F(SchedulerTest, EveryRowDueByNowsMinuteIsReturnedAndLaterOnesWait) {
  auto before = AddScheduled("2026-03-07 09:59:59", 0);
  auto after = AddScheduled("2026-03-07 10:01:00", 0);
  auto otherDay = AddScheduled("2026-03-06 10:00:00", 0);
  auto due = AddScheduled("2026-03-07 10:00:59", 0);
  auto nextYear = AddScheduled("2027-03-07 10:00:00", 0);
  AddScheduled(std::nullopt, std::nullopt);
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({otherDay, before, due}));
  for (auto id : {before, otherDay, due}) EXPECT_TRUE(Read(id).Cleared()) << id;
  EXPECT_EQ(Read(after).first, "2026-03-07 10:01:00");
  EXPECT_EQ(Gather("2026-03-07 10:00:59"), "");
  EXPECT_EQ(Gather("2026-03-07 10:01:30"), Ids({after}));
  EXPECT_EQ(Read(nextYear).first, "2027-03-07 10:00:00");
}

TEST_F(SchedulerTest, ACallDelayedPastTheMinuteStillReturnsTheRowOnce) {
  auto once = AddScheduled("2026-03-07 10:00:00", 0);
  auto repeating = AddScheduled("2026-03-07 10:00:00", 30);
  auto everyMinute = AddScheduled("2026-03-07 10:00:00", 1);
  EXPECT_EQ(Gather("2026-03-07 10:01:05"), Ids({once, repeating, everyMinute}));
  EXPECT_TRUE(Read(once).Cleared());
  EXPECT_EQ(Read(repeating).first, "2026-03-07 10:30:00");
  // Its 10:01 step is the run just made: on to 10:02, not back to 10:01.
  EXPECT_EQ(Read(everyMinute).first, "2026-03-07 10:02:00");
  EXPECT_EQ(Gather("2026-03-07 10:01:10"), "");
  EXPECT_EQ(Gather("2026-03-07 10:01:59"), "");
  EXPECT_EQ(Gather("2026-03-07 10:02:00"), Ids({everyMinute}));
}

TEST_F(SchedulerTest, ARowWrittenAfterAnEarlierCallOfTheSameMinuteComesWithTheNextCall) {
  auto early = AddScheduled("2026-03-07 10:00:00", 0);
  EXPECT_EQ(Gather("2026-03-07 10:00:05"), Ids({early}));
  EXPECT_EQ(Gather("2026-03-07 10:00:10"), "");
  // An editor saves a schedule for the minute that is running.
  auto late = AddScheduled("2026-03-07 10:00:00", 0);
  EXPECT_EQ(Gather("2026-03-07 10:00:15"), Ids({late}));
  EXPECT_TRUE(Read(late).Cleared());
  // Also when the call that finds it comes only in a later minute.
  auto later = AddScheduled("2026-03-07 10:00:00", 60);
  EXPECT_EQ(Gather("2026-03-07 10:03:00"), Ids({later}));
  EXPECT_EQ(Read(later).first, "2026-03-07 11:00:00");
}

TEST_F(SchedulerTest, ARepeatingRowCalledSeveralStepsLateRunsOnceAndMovesPastNow) {
  auto id = AddScheduled("2026-03-07 10:00:00", 5);
  auto limited = AddScheduled("2026-03-07 10:00:00", 5, "2026-03-07 10:20:00");
  EXPECT_EQ(Gather("2026-03-07 10:17:40"), Ids({id, limited}));
  EXPECT_EQ(Read(id).first, "2026-03-07 10:20:00");
  EXPECT_EQ(Read(id).interval, 5);
  EXPECT_EQ(Read(limited).first, "2026-03-07 10:20:00");  // 10:20 is not past its last date
  // No burst of the steps it missed.
  for (const char* now : {"2026-03-07 10:17:45", "2026-03-07 10:18:00", "2026-03-07 10:19:59"})
    EXPECT_EQ(Gather(now), "") << now;
  EXPECT_EQ(Gather("2026-03-07 10:20:00"), Ids({id, limited}));
  EXPECT_EQ(Read(id).first, "2026-03-07 10:25:00");
  EXPECT_TRUE(Read(limited).Cleared());
}

TEST_F(SchedulerTest, ASlashFormIsRefusedAndItsConversionIsGathered) {
  auto id = AddScheduled(std::nullopt, std::nullopt);
  try {
    db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", "2026/03/07 10:00", id);
    ADD_FAILURE() << "a slash form was stored";
  } catch (const store::Error& e) {
    EXPECT_NE(std::string(e.what()).find("'2026/03/07 10:00' for Commands.firstdate is refused"), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(Read(id).Cleared());  // the refused statement changed nothing
  EXPECT_EQ(Gather("2026-03-07 10:00:30"), "");

  const auto stored = store::StoreDateText("2026/03/07 10:00");
  ASSERT_EQ(stored, "2026-03-07 10:00:00");
  db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", *stored, id);
  EXPECT_EQ(Gather("2026-03-07 10:00:30"), Ids({id}));
  EXPECT_TRUE(Read(id).Cleared());
}

TEST_F(SchedulerTest, ANullIntervalIsASingleRun) {
  auto id = AddScheduled("2026-03-07 10:00:00", std::nullopt);
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({id}));
  EXPECT_TRUE(Read(id).Cleared());
}

TEST_F(SchedulerTest, OddStoredValuesAreReadSafely) {
  // Only a store made before the date checks can hold these.
  testing::DropDateChecks(db());
  auto noSeconds = AddScheduled("2026-03-07 10:00", 30);
  auto slash = AddScheduled("2026/03/07 10:00:00", 30);
  auto badLast = AddScheduled("2026-03-07 10:00:00", 30, "soon");
  auto negative = AddScheduled("2026-03-07 10:00:00", -1);
  auto junk = AddScheduled("not a date", 30);
  auto empty = AddScheduled("", 30);
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({badLast, negative}));
  EXPECT_EQ(Read(badLast).first, "2026-03-07 10:30:00");  // no limit it can read
  EXPECT_TRUE(Read(negative).Cleared());                   // thousands of years on: never again
  // A date it cannot read is no schedule: left as it is, never run.
  for (auto [id, text] : {std::pair{noSeconds, "2026-03-07 10:00"}, {slash, "2026/03/07 10:00:00"},
                          {junk, "not a date"}, {empty, ""}})
    EXPECT_EQ(Read(id).first, text) << id;
  testing::ChangeWatch watch(db(), lock_);
  EXPECT_EQ(Gather("2026-03-07 10:00:10"), "");
  Adjust("2026-03-07 12:00:00");
  EXPECT_EQ(Read(junk).first, "not a date");
  EXPECT_EQ(Read(empty).first, "");
  EXPECT_EQ(watch.changes, 1);  // only badLast, moved on by the start-up repair
}

TEST_F(SchedulerTest, MoreDueRowsThanFitAreReturnedByFurtherCalls) {
  // Ids of five to seven characters with their dash, so that the buffer
  // cannot end on a whole id by chance.
  std::vector<int64_t> expected;
  for (int i = 0; i < 60; ++i) {
    int64_t id = i % 3 == 0 ? 1000 + i : i % 3 == 1 ? 200000 + i : 30000 + i;
    char first[32];
    std::snprintf(first, sizeof first, "2026-03-07 10:00:%02d", i % 60);
    AddScheduled(first, 15, std::nullopt, id);
    expected.push_back(id);
  }
  std::vector<int64_t> order = expected;  // ascending firstdate: one per second here

  const char* now = "2026-03-07 10:00:30";
  std::vector<std::string> lists;
  for (std::string list = Gather(now); !list.empty(); list = Gather(now)) {
    ASSERT_LE(list.size(), kScheduleBufferSize - 1);
    // Rows left over are untouched until a call returns them.
    lists.push_back(list);
    ASSERT_LT(lists.size(), 10u) << "the calls must come to an end";
  }
  EXPECT_GE(lists.size(), 2u);

  std::vector<int64_t> returned;
  for (const auto& list : lists) {
    ASSERT_EQ(list.front(), '-');
    size_t pos = 1;
    while (pos <= list.size()) {
      size_t next = list.find('-', pos);
      if (next == std::string::npos) next = list.size();
      returned.push_back(std::stoll(list.substr(pos, next - pos)));
      pos = next + 1;
    }
  }
  EXPECT_EQ(returned, order);
  // Every list but the last was full as far as whole ids go: the next id
  // would not have fitted.
  for (size_t i = 0; i + 1 < lists.size(); ++i) {
    size_t used = 0;
    for (size_t j = 0; j < i; ++j) used += std::count(lists[j].begin(), lists[j].end(), '-');
    int64_t nextId = returned[used + std::count(lists[i].begin(), lists[i].end(), '-')];
    EXPECT_GT(lists[i].size() + 1 + std::to_string(nextId).size(), kScheduleBufferSize - 1) << i;
  }
  // Each row moved on exactly once.
  for (int64_t id : expected) EXPECT_EQ(Read(id).first, "2026-03-07 10:15:00") << id;
}

TEST_F(SchedulerTest, ACallLeavesTheRowsItDidNotReturn) {
  auto a = AddScheduled("2026-03-07 10:00:00", 0, std::nullopt, 101);
  auto b = AddScheduled("2026-03-07 10:00:01", 0, std::nullopt, 102);
  auto c = AddScheduled("2026-03-07 10:00:02", 0, std::nullopt, 103);
  // Nine bytes hold "-101-102" and the zero.
  EXPECT_EQ(GatherScheduledCommands(db(), At("2026-03-07 10:00:30"), 9, lock_), Ids({a, b}));
  EXPECT_TRUE(Read(a).Cleared());
  EXPECT_TRUE(Read(b).Cleared());
  EXPECT_EQ(Read(c).first, "2026-03-07 10:00:02");
  EXPECT_EQ(GatherScheduledCommands(db(), At("2026-03-07 10:00:31"), 9, lock_), Ids({c}));
  EXPECT_TRUE(Read(c).Cleared());
}

TEST_F(SchedulerTest, EveryChangeIsMadeUnderTheLockAndOnlyChanges) {
  AddScheduled("2026-03-07 10:00:00", 0);
  AddScheduled("2026-03-07 10:00:00", 30);
  AddScheduled("2026-03-07 10:00:00", 90, "2026-03-07 11:00:00");
  AddScheduled("2026-03-07 12:00:00", 30);
  testing::ChangeWatch watch(db(), lock_);
  Gather("2026-03-07 10:00:00");
  EXPECT_EQ(watch.changes, 3);
  EXPECT_EQ(watch.unlocked, 0);
  EXPECT_EQ(lock_.locks, 3);
  EXPECT_EQ(lock_.nested, 0);
  EXPECT_EQ(lock_.unbalanced, 0);
  EXPECT_FALSE(lock_.held);
  Gather("2026-03-07 10:00:00");  // nothing due any more
  EXPECT_EQ(watch.changes, 3);
}

TEST_F(SchedulerTest, AdjustRollsRepeatingRowsForwardAndDropsSingleRuns) {
  auto repeating = AddScheduled("2026-03-07 08:00:00", 30);
  auto once = AddScheduled("2026-03-07 08:00:00", 0);
  auto nullInterval = AddScheduled("2026-03-07 08:00:00", std::nullopt);
  auto limited = AddScheduled("2026-03-07 08:00:00", 30, "2026-03-07 09:59:00");
  auto atLimit = AddScheduled("2026-03-07 08:00:00", 30, "2026-03-07 10:00:00");
  auto future = AddScheduled("2026-03-07 11:00:00", 0);
  auto unscheduled = AddScheduled(std::nullopt, std::nullopt);
  Adjust("2026-03-07 09:47:00");
  EXPECT_EQ(Read(repeating).first, "2026-03-07 10:00:00");
  EXPECT_EQ(Read(repeating).interval, 30);
  EXPECT_TRUE(Read(once).Cleared());
  EXPECT_TRUE(Read(nullInterval).Cleared());
  EXPECT_TRUE(Read(limited).Cleared());
  EXPECT_EQ(Read(atLimit).first, "2026-03-07 10:00:00");
  EXPECT_EQ(Read(atLimit).last, "2026-03-07 10:00:00");
  EXPECT_EQ(Read(future).first, "2026-03-07 11:00:00");
  EXPECT_TRUE(Read(unscheduled).Cleared());
}

TEST_F(SchedulerTest, AdjustLeavesARowDueAtNowToTheSecond) {
  auto id = AddScheduled("2026-03-07 10:00:00", 0);
  auto justBefore = AddScheduled("2026-03-07 09:59:59", 0);
  Adjust("2026-03-07 10:00:00");
  EXPECT_EQ(Read(id).first, "2026-03-07 10:00:00");
  EXPECT_TRUE(Read(justBefore).Cleared());
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({id}));
}

TEST_F(SchedulerTest, AdjustThenGatherRunsTheResumedRowOnce) {
  auto id = AddScheduled("2026-03-07 08:00:00", 30);
  Adjust("2026-03-07 09:47:00");
  EXPECT_EQ(Gather("2026-03-07 09:47:00"), "");
  EXPECT_EQ(Gather("2026-03-07 10:00:00"), Ids({id}));
  EXPECT_EQ(Gather("2026-03-07 10:00:59"), "");
  EXPECT_EQ(Read(id).first, "2026-03-07 10:30:00");
}

TEST_F(SchedulerTest, AdjustChangesOnlyPastRowsUnderTheLock) {
  AddScheduled("2026-03-07 08:00:00", 30);
  AddScheduled("2026-03-07 08:00:00", 0);
  AddScheduled("2026-03-07 11:00:00", 0);
  testing::ChangeWatch watch(db(), lock_);
  Adjust("2026-03-07 09:47:00");
  EXPECT_EQ(watch.changes, 2);
  EXPECT_EQ(watch.unlocked, 0);
  EXPECT_EQ(lock_.unbalanced, 0);
  Adjust("2026-03-07 09:47:00");
  EXPECT_EQ(watch.changes, 2);
}

TEST_F(SchedulerTest, TheScheduleQueryUsesTheFirstDateIndex) {
  const std::string plan = testing::QueryPlan(db(), sql::kScheduleBefore);
  EXPECT_NE(plan.find("INDEX firstDate (firstdate<?)"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

}  // namespace
}  // namespace storelink
