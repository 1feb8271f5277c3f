#include "kernel/core/schedule_editing.h"

#include "store/database.h"

namespace kernel {

namespace {

ScheduleChoice Refusal(std::string_view message) {
  ScheduleChoice c;
  c.message.assign(message);
  return c;
}

store::DateTime At(const CalendarDay& day, int hour, int minute) {
  return store::DateTime{day.year, day.month, day.day, hour, minute, 0};
}

CalendarDay DayOf(const store::DateTime& d) { return CalendarDay{d.year, d.month, d.day}; }

}  // namespace

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return value >= 0 && value < 10 ? "0" + text : text;
}

std::optional<StoredSchedule> ReadSchedule(const store::Database& db, int64_t commandId) {
  auto s = db.Prepare("SELECT userCommand, firstdate, lastdate, interval FROM Commands WHERE IdCommand = ?");
  s.Bind(commandId);
  if (!s.Step()) return std::nullopt;
  StoredSchedule row;
  row.userCommand = s.Text(0);
  row.firstdate = s.OptText(1);
  row.lastdate = s.OptText(2);
  row.interval = s.OptInt64(3);
  return row;
}

ScheduleForm FormOfStored(const StoredSchedule& row, CalendarDay today) {
  ScheduleForm f;
  f.first = f.limit = today;
  const auto first = row.firstdate ? store::ParseDateTime(*row.firstdate) : std::nullopt;
  if (first) {
    f.first = DayOf(*first);
    f.hour = first->hour;
    f.minute = first->minute;
  }
  const auto limit = row.lastdate ? store::ParseDateTime(*row.lastdate) : std::nullopt;
  if (limit) {
    f.limit = DayOf(*limit);
    f.limitHour = limit->hour;
    f.limitMinute = limit->minute;
  }
  if (row.interval && *row.interval > 0) {
    const int64_t n = *row.interval;
    if (n <= kLongestInterval) {
      f.days = static_cast<int>(n / 1440);
      f.hours = static_cast<int>(n % 1440 / 60);
      f.minutes = static_cast<int>(n % 60);
    }
    f.advancedShown = true;
    // A limit that is there but unreadable is not "no limit": the user
    // chooses one again.
    f.forever = !row.lastdate.has_value();
  }
  return f;
}

ScheduleChoice CheckSchedule(const ScheduleForm& form, const store::DateTime& now) {
  if (!form.hour || !form.minute) return Refusal(kMessageNoFirstTime);
  ScheduleChoice c;
  c.first = At(form.first, *form.hour, *form.minute);
  if (!c.first.IsValid() || c.first < now) return Refusal(kMessageFirstTimePassed);
  if (!form.advancedShown) return c;
  if (!form.forever && (!form.limitHour || !form.limitMinute)) return Refusal(kMessageNoLimitTime);
  if (!form.days || !form.hours || !form.minutes) return Refusal(kMessageNoInterval);
  c.interval = int64_t{*form.days} * 1440 + int64_t{*form.hours} * 60 + *form.minutes;
  if (form.forever) return c;
  const store::DateTime limit = At(form.limit, *form.limitHour, *form.limitMinute);
  if (!limit.IsValid() || limit < c.first) return Refusal(kMessageInvalidRange);
  if (c.first.AddMinutes(c.interval) > limit) return Refusal(kMessageIntervalTooLong);
  c.limit = limit;
  return c;
}

WriteStatus WriteSchedule(const store::Database& db, int64_t commandId, const ScheduleChoice& choice) {
  auto s = db.Prepare("UPDATE Commands SET firstdate = ?, lastdate = ?, interval = ? WHERE IdCommand = ?");
  s.BindAt(1, choice.first.Text());
  if (choice.limit) s.BindAt(2, choice.limit->Text());
  else s.BindAt(2, store::null);
  s.BindAt(3, choice.interval).BindAt(4, commandId);
  return s.Run() == 1 ? WriteStatus::Written : WriteStatus::CommandGone;
}

WriteStatus RemoveSchedule(const store::Database& db, int64_t commandId) {
  const int changed =
      db.Run("UPDATE Commands SET firstdate = NULL, lastdate = NULL, interval = NULL WHERE IdCommand = ?", commandId);
  return changed == 1 ? WriteStatus::Written : WriteStatus::CommandGone;
}

}  // namespace kernel
