#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kernel/core/schedule_editing.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using kernel::CalendarDay;
using kernel::ScheduleForm;
using kernel::StoredSchedule;
using store::DateTime;
using testsupport::TempStore;

namespace {

constexpr CalendarDay kToday{2026, 3, 7};

std::string Shown(const std::optional<int>& entry) { return entry ? kernel::TwoDigits(*entry) : "(none)"; }

}  // namespace

TEST(ScheduleLoad, StoredRowsShowInTheListsAndCalendars) {
  struct Case {
    const char* what;
    std::optional<std::string> firstdate, lastdate;
    std::optional<int64_t> interval;
    CalendarDay first, limit;
    const char *hour, *minute, *limitHour, *limitMinute, *days, *hours, *minutes;
    bool advanced, forever;
  } cases[] = {
      {"no schedule", std::nullopt, std::nullopt, std::nullopt, kToday, kToday,
       "(none)", "(none)", "(none)", "(none)", "(none)", "(none)", "(none)", false, false},
      {"a single run", "2026-04-09 08:05:00", std::nullopt, 0, {2026, 4, 9}, kToday,
       "08", "05", "(none)", "(none)", "(none)", "(none)", "(none)", false, false},
      {"90 minutes without a limit", "2026-04-09 23:59:00", std::nullopt, 90, {2026, 4, 9}, kToday,
       "23", "59", "(none)", "(none)", "00", "01", "30", true, true},
      {"780 minutes up to a limit", "2026-04-09 10:00:00", "2026-05-01 00:30:00", 780, {2026, 4, 9}, {2026, 5, 1},
       "10", "00", "00", "30", "00", "13", "00", true, false},
      {"1439 minutes", "2026-04-09 10:00:00", std::nullopt, 1439, {2026, 4, 9}, kToday,
       "10", "00", "(none)", "(none)", "00", "23", "59", true, true},
      {"the longest interval the lists show", "2026-04-09 10:00:00", std::nullopt, 44639, {2026, 4, 9}, kToday,
       "10", "00", "(none)", "(none)", "30", "23", "59", true, true},
      {"an interval beyond the lists", "2026-04-09 10:00:00", std::nullopt, 44640, {2026, 4, 9}, kToday,
       "10", "00", "(none)", "(none)", "(none)", "(none)", "(none)", true, true},
      {"a negative interval", "2026-04-09 10:00:00", std::nullopt, -30, {2026, 4, 9}, kToday,
       "10", "00", "(none)", "(none)", "(none)", "(none)", "(none)", false, false},
      {"unreadable dates", "2004/3/7 08:05", "someday", 60, kToday, kToday,
       "(none)", "(none)", "(none)", "(none)", "00", "01", "00", true, false},
      {"a limit without an interval", "2026-04-09 10:00:00", "2026-04-10 11:15:00", std::nullopt, {2026, 4, 9},
       {2026, 4, 10}, "10", "00", "11", "15", "(none)", "(none)", "(none)", false, false},
  };
  for (const auto& c : cases) {
    const ScheduleForm f = kernel::FormOfStored(StoredSchedule{"x", c.firstdate, c.lastdate, c.interval}, kToday);
    EXPECT_EQ(f.first, c.first) << c.what;
    EXPECT_EQ(f.limit, c.limit) << c.what;
    EXPECT_EQ(Shown(f.hour), c.hour) << c.what;
    EXPECT_EQ(Shown(f.minute), c.minute) << c.what;
    EXPECT_EQ(Shown(f.limitHour), c.limitHour) << c.what;
    EXPECT_EQ(Shown(f.limitMinute), c.limitMinute) << c.what;
    EXPECT_EQ(Shown(f.days), c.days) << c.what;
    EXPECT_EQ(Shown(f.hours), c.hours) << c.what;
    EXPECT_EQ(Shown(f.minutes), c.minutes) << c.what;
    EXPECT_EQ(f.advancedShown, c.advanced) << c.what;
    EXPECT_EQ(f.forever, c.forever) << c.what << ": the limit lists are disabled exactly when it is ticked";
  }
}

TEST(ScheduleCheck, TheChecksRunInOrderWithTheirMessages) {
  const DateTime now{2026, 3, 7, 10, 5, 0};
  // Advanced part shown: first 2026-03-07 12:00, limit 2026-03-07 13:30, 0 d 1 h 30 min.
  ScheduleForm full;
  full.first = {2026, 3, 7};
  full.hour = 12;
  full.minute = 0;
  full.limit = {2026, 3, 7};
  full.limitHour = 13;
  full.limitMinute = 30;
  full.days = 0;
  full.hours = 1;
  full.minutes = 30;
  full.advancedShown = true;

  struct Case {
    const char* what;
    void (*change)(ScheduleForm&);
    DateTime now;
    std::string_view message;
    std::optional<std::string> limit;  // as written
    int64_t interval;
  } cases[] = {
      {"a limit that the first repetition reaches exactly", [](ScheduleForm&) {}, now, "", "2026-03-07 13:30:00", 90},
      {"no first hour", [](ScheduleForm& f) { f.hour.reset(); }, now, kernel::kMessageNoFirstTime, {}, 0},
      {"no first minute, and nothing else either",
       [](ScheduleForm& f) { f.minute.reset(); f.limitHour.reset(); f.days.reset(); }, now,
       kernel::kMessageNoFirstTime, {}, 0},
      {"a first time in the past", [](ScheduleForm& f) { f.first = {2026, 3, 6}; }, now,
       kernel::kMessageFirstTimePassed, {}, 0},
      {"the current minute, in its first second", [](ScheduleForm& f) { f.hour = 10; f.minute = 5; f.limitHour = 12; },
       now, "", "2026-03-07 12:30:00", 90},
      {"the current minute, a second later", [](ScheduleForm& f) { f.hour = 10; f.minute = 5; },
       DateTime{2026, 3, 7, 10, 5, 1}, kernel::kMessageFirstTimePassed, {}, 0},
      {"advanced part hidden: the other lists do not count",
       [](ScheduleForm& f) { f.advancedShown = false; f.limitHour.reset(); f.days.reset(); f.minutes = 59; }, now, "",
       std::nullopt, 0},
      {"no limit hour", [](ScheduleForm& f) { f.limitHour.reset(); }, now, kernel::kMessageNoLimitTime, {}, 0},
      {"no limit minute, no interval either", [](ScheduleForm& f) { f.limitMinute.reset(); f.hours.reset(); }, now,
       kernel::kMessageNoLimitTime, {}, 0},
      {"Indefenetly: the limit lists do not count",
       [](ScheduleForm& f) { f.forever = true; f.limitHour.reset(); f.limit = {2020, 1, 1}; }, now, "", std::nullopt,
       90},
      {"no interval day", [](ScheduleForm& f) { f.days.reset(); }, now, kernel::kMessageNoInterval, {}, 0},
      {"no interval minute", [](ScheduleForm& f) { f.forever = true; f.minutes.reset(); }, now,
       kernel::kMessageNoInterval, {}, 0},
      {"interval 0 with a limit", [](ScheduleForm& f) { f.hours = 0; f.minutes = 0; f.limitHour = 12; f.limitMinute = 0; },
       now, "", "2026-03-07 12:00:00", 0},
      {"a limit equal to the first time with an interval",
       [](ScheduleForm& f) { f.limitHour = 12; f.limitMinute = 0; f.hours = 0; f.minutes = 1; }, now,
       kernel::kMessageIntervalTooLong, {}, 0},
      {"a limit one minute before the first time", [](ScheduleForm& f) { f.limitHour = 11; f.limitMinute = 59; },
       now, kernel::kMessageInvalidRange, {}, 0},
      {"a limit on an earlier day", [](ScheduleForm& f) { f.limit = {2026, 3, 6}; f.limitHour = 23; }, now,
       kernel::kMessageInvalidRange, {}, 0},
      {"an interval one minute too long", [](ScheduleForm& f) { f.minutes = 31; }, now,
       kernel::kMessageIntervalTooLong, {}, 0},
      {"the longest interval over a month", [](ScheduleForm& f) {
         f.days = 30; f.hours = 23; f.minutes = 59; f.limit = {2026, 4, 7}; f.limitHour = 11; f.limitMinute = 59; },
       now, "", "2026-04-07 11:59:00", 44639},
  };
  for (const auto& c : cases) {
    ScheduleForm f = full;
    c.change(f);
    const kernel::ScheduleChoice choice = kernel::CheckSchedule(f, c.now);
    EXPECT_EQ(choice.message, c.message) << c.what;
    if (!choice.ok()) continue;
    EXPECT_EQ(choice.first.Text(), DateTime({f.first.year, f.first.month, f.first.day, *f.hour, *f.minute, 0}).Text())
        << c.what;
    EXPECT_EQ(choice.limit ? std::optional<std::string>(choice.limit->Text()) : std::nullopt, c.limit) << c.what;
    EXPECT_EQ(choice.interval, c.interval) << c.what;
  }
}

TEST(ScheduleWrite, RegisterWritesTheThreeColumnsAndRemoveNullsThem) {
  TempStore t;
  const int64_t id = t.AddCommand("backup disk");
  const int64_t other = t.AddCommand("other");
  t.db().Run("UPDATE Commands SET firstdate = '2026-01-01 00:00:00', interval = 5 WHERE IdCommand = ?", other);
  auto read = [&](int64_t which) { return kernel::ReadSchedule(t.db(), which); };

  ScheduleForm f;
  f.first = {2030, 3, 7};
  f.hour = 8;
  f.minute = 5;
  f.advancedShown = true;
  f.limit = {2030, 3, 9};
  f.limitHour = 8;
  f.limitMinute = 5;
  f.days = 0;
  f.hours = 1;
  f.minutes = 30;
  auto choice = kernel::CheckSchedule(f, DateTime{2026, 1, 1, 0, 0, 0});
  ASSERT_TRUE(choice.ok()) << choice.message;
  EXPECT_EQ(kernel::WriteSchedule(t.db(), id, choice), kernel::WriteStatus::Written);
  auto row = read(id);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->userCommand, "backup disk");
  EXPECT_EQ(row->firstdate, "2030-03-07 08:05:00");
  EXPECT_EQ(row->lastdate, "2030-03-09 08:05:00");
  EXPECT_EQ(row->interval, 90);
  // What was written loads back as it was chosen.
  const ScheduleForm again = kernel::FormOfStored(*row, kToday);
  EXPECT_EQ(again.first, f.first);
  EXPECT_EQ(again.limit, f.limit);
  EXPECT_EQ(again.hour, 8);
  EXPECT_EQ(again.minutes, 30);
  EXPECT_FALSE(again.forever);

  // The advanced part hidden again: no limit and no repetition, whatever the other lists hold.
  f.advancedShown = false;
  choice = kernel::CheckSchedule(f, DateTime{2026, 1, 1, 0, 0, 0});
  ASSERT_TRUE(choice.ok());
  EXPECT_EQ(kernel::WriteSchedule(t.db(), id, choice), kernel::WriteStatus::Written);
  row = read(id);
  EXPECT_EQ(row->lastdate, std::nullopt);
  EXPECT_EQ(row->interval, 0);

  EXPECT_EQ(kernel::RemoveSchedule(t.db(), id), kernel::WriteStatus::Written);
  row = read(id);
  EXPECT_EQ(row->firstdate, std::nullopt);
  EXPECT_EQ(row->lastdate, std::nullopt);
  EXPECT_EQ(row->interval, std::nullopt);
  EXPECT_EQ(read(other)->firstdate, "2026-01-01 00:00:00") << "only the one row";
  EXPECT_EQ(read(other)->interval, 5);

  // A command deleted meanwhile.
  t.db().Run("DELETE FROM Commands WHERE IdCommand = ?", id);
  EXPECT_FALSE(read(id));
  EXPECT_EQ(kernel::WriteSchedule(t.db(), id, choice), kernel::WriteStatus::CommandGone);
  EXPECT_EQ(kernel::RemoveSchedule(t.db(), id), kernel::WriteStatus::CommandGone);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands"), 1);
}

TEST(ScheduleWrite, TwoDigitEntries) {
  EXPECT_EQ(kernel::TwoDigits(0), "00");
  EXPECT_EQ(kernel::TwoDigits(9), "09");
  EXPECT_EQ(kernel::TwoDigits(10), "10");
  EXPECT_EQ(kernel::TwoDigits(59), "59");
}
