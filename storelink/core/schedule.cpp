#include "storelink/core/schedule.h"

namespace storelink {

namespace {

constexpr store::DateTime kLastMoment{9999, 12, 31, 23, 59, 59};

ScheduleChange Clear() { return ScheduleChange{true, {}}; }

// The new firstdate, unless it passes lastdate (or the calendar).
ScheduleChange MoveTo(const std::optional<store::DateTime>& next, const Schedule& s) {
  if (!next || (s.last && *s.last < *next)) return Clear();
  return ScheduleChange{false, next->WithSecond(0)};
}

}  // namespace

std::optional<store::DateTime> AddInterval(const store::DateTime& t, uint32_t minutes) {
  const int64_t seconds = t.Seconds() + static_cast<int64_t>(minutes) * 60;
  if (seconds > kLastMoment.Seconds()) return std::nullopt;
  return store::DateTime::FromSeconds(seconds);
}

bool IsDueBy(const store::DateTime& first, const store::DateTime& now) { return first.Minutes() <= now.Minutes(); }

ScheduleChange AfterRun(const Schedule& s, const store::DateTime& now) {
  if (s.interval == 0) return Clear();
  // The fewest whole steps (at least one) that pass now's minute.
  const int64_t step = s.interval;
  const int64_t behind = now.Minutes() - s.first.Minutes();
  const int64_t steps = behind < 0 ? 1 : behind / step + 1;
  const int64_t target = (s.first.Minutes() + steps * step) * 60;
  if (target > kLastMoment.Seconds()) return Clear();
  return MoveTo(store::DateTime::FromSeconds(target), s);
}

ScheduleChange AfterMissedRuns(const Schedule& s, const store::DateTime& now) {
  if (s.interval == 0) return Clear();
  // The fewest whole steps that bring firstdate to now or past it.
  const int64_t step = static_cast<int64_t>(s.interval) * 60;
  const int64_t behind = now.Seconds() - s.first.Seconds();
  const int64_t steps = behind <= 0 ? 0 : (behind + step - 1) / step;
  const int64_t target = s.first.Seconds() + steps * step;
  if (target > kLastMoment.Seconds()) return Clear();
  return MoveTo(store::DateTime::FromSeconds(target), s);
}

}  // namespace storelink
