// The period of a log listing, from two period strings.
//
// A period string is empty or at least 16 characters laid out as
// "YYYY/MM/DD HH:MM": year at characters 1-4, month at 6-7, day at 9-10,
// hour at 12-13, minute at 15-16. Separators are not examined, characters
// after the 16th are ignored. Each field is read on its own characters the
// way atoi reads (leading white space, an optional sign, digits up to the
// first other character, no digit = 0). Year, month and day must not read
// as 0; hour and minute read as 0 only when written "00"; the fields must
// form a real date and time. The moment carries the second 1.
#pragma once

#include <optional>
#include <string_view>

#include "store/datetime.h"

namespace storelink {

struct Period {
  store::DateTime from, to;  // both ends belong to the period
  bool Contains(const store::DateTime& t) const { return !(t < from) && !(to < t); }
};

// The moment of a non-empty period string; nothing when it is rejected.
std::optional<store::DateTime> ReadPeriodString(std::string_view text);

// The period of two strings; an empty from means 30 days before now, an
// empty to means now. Nothing when either string is rejected.
std::optional<Period> PeriodOf(std::string_view from, std::string_view to, const store::DateTime& now);

}  // namespace storelink
