// A store of many commands for the benchmarks: each with a shortcut; every
// other one unscheduled, as most commands are, and the rest with a schedule
// that starts a day after `now`, seven minutes apart, so that nothing is
// due by `now`. A scheduler call then reads the firstDate index past its
// null entries up to the first future date.
#pragma once

#include <string>

#include "store/database.h"
#include "store/datetime.h"

namespace storelink::bench {

// The shortcut of the i-th command: upper-case letters and digits.
std::string ShortcutOf(int i);

void FillStore(const store::Database& db, int commands, const store::DateTime& now);

}  // namespace storelink::bench
