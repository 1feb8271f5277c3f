// Schedule arithmetic: the interval step, the due minute, and what becomes
// of a schedule after a run or after a start-up that found it in the past.
#pragma once

#include <cstdint>
#include <optional>

#include "store/datetime.h"

namespace storelink {

// A command's schedule as the scheduler reads it. The store keeps the
// interval as a long; it is read as an unsigned number of minutes.
struct Schedule {
  store::DateTime first;
  std::optional<store::DateTime> last;  // nothing = no limit
  uint32_t interval = 0;                // 0 = run once
};

// What to write back into a schedule.
struct ScheduleChange {
  bool clear = false;    // set firstdate, lastdate and interval to null
  store::DateTime next;  // otherwise the new firstdate, seconds 0
};

// t plus `minutes` minutes; nothing when that passes the last moment the
// store's dates can hold (9999-12-31 23:59:59).
std::optional<store::DateTime> AddInterval(const store::DateTime& t, uint32_t minutes);

// A row is due by now when its firstdate falls in now's minute or before
// it; the seconds are not compared. A scheduler tick that comes late, or
// drifts past a minute's end, still finds the rows of the minutes it missed.
bool IsDueBy(const store::DateTime& first, const store::DateTime& now);

// After the row has been returned as due by now: on to its first step
// after now's minute (a repeating row that fell behind runs once, not once
// for every step it missed), or cleared when it runs once or that step
// passes lastdate.
ScheduleChange AfterRun(const Schedule& s, const store::DateTime& now);

// At start-up, for a row whose firstdate lies strictly before now: a single
// run is dropped; a repeating one moves to its first step at or after now,
// or is cleared when that step passes lastdate.
ScheduleChange AfterMissedRuns(const Schedule& s, const store::DateTime& now);

}  // namespace storelink
