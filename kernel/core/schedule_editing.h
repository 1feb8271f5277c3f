// The schedule editor's portable part: what its lists and calendars show
// for a stored schedule, the checks before registering, and the writes of
// the three schedule columns (firstdate, lastdate, interval).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/datetime.h"

namespace store {
class Database;
}

namespace kernel {

inline constexpr std::string_view kMessageNoFirstTime = "Hour and (or) minute of first execution have not been selected";
inline constexpr std::string_view kMessageFirstTimePassed = "Invalid date and time of first execution";
inline constexpr std::string_view kMessageNoLimitTime = "Hour and (or) minute of final execution have not been selected";
inline constexpr std::string_view kMessageNoInterval =
    "Day and (or) hour and (or) minute of interval have not been selected";
inline constexpr std::string_view kMessageInvalidRange = "Invalid range of dates";
inline constexpr std::string_view kMessageIntervalTooLong = "Interval exceeds limit date and time of execution";

// The lists' entries run from 0 to these, one step each, shown with two digits.
inline constexpr int kLastHour = 23;
inline constexpr int kLastMinute = 59;
inline constexpr int kLastIntervalDay = 30;
// The longest interval the lists can show: 30 days 23 hours 59 minutes.
inline constexpr int64_t kLongestInterval = kLastIntervalDay * 1440 + kLastHour * 60 + kLastMinute;

// "07": the text of a list entry.
std::string TwoDigits(int value);

struct CalendarDay {
  int year = 2000, month = 1, day = 1;
  friend bool operator==(const CalendarDay&, const CalendarDay&) = default;
};

// What the editor's controls hold. A list without a selection is nullopt.
struct ScheduleForm {
  CalendarDay first;  // cldrDataInicial
  std::optional<int> hour, minute;
  CalendarDay limit;  // cldrDataFinal
  std::optional<int> limitHour, limitMinute;
  std::optional<int> days, hours, minutes;  // the interval
  bool advancedShown = false;
  bool forever = false;  // "Indefenetly"; the limit lists are enabled exactly when it is not ticked
};

// A command's row as the editor reads it.
struct StoredSchedule {
  std::string userCommand;
  std::optional<std::string> firstdate, lastdate;
  std::optional<int64_t> interval;
};

// The row of the command, or nothing when there is none.
std::optional<StoredSchedule> ReadSchedule(const store::Database& db, int64_t commandId);

// What the controls show for a stored row: the days and times of the two
// dates (today and no selection for a date that is null or does not read
// as one), the interval's days, hours and minutes, and the advanced part
// open for an interval above 0 ("Indefenetly" ticked when it has no limit).
// An interval the lists cannot show (negative, or above 30 days 23:59)
// leaves the interval lists unselected.
ScheduleForm FormOfStored(const StoredSchedule& row, CalendarDay today);

// The schedule to write, or why not.
struct ScheduleChoice {
  std::string message;  // empty when it can be written
  store::DateTime first;
  std::optional<store::DateTime> limit;
  int64_t interval = 0;
  bool ok() const { return message.empty(); }
};

// The checks before registering, in order; `now` is the current local time
// to the second. With the advanced part hidden only the first time counts
// (no limit, interval 0).
ScheduleChoice CheckSchedule(const ScheduleForm& form, const store::DateTime& now);

enum class WriteStatus { Written, CommandGone };
// One update of the three columns, dates in the store's form.
WriteStatus WriteSchedule(const store::Database& db, int64_t commandId, const ScheduleChoice& choice);
// All three columns NULL.
WriteStatus RemoveSchedule(const store::Database& db, int64_t commandId);

}  // namespace kernel
