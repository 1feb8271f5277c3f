// A store of many commands for the benchmarks: each with a shortcut and a
// schedule that starts a day after `now`, seven minutes apart, so that the
// minute of `now` has nothing due.
#pragma once

#include <string>

#include "store/database.h"
#include "store/datetime.h"

namespace storelink::bench {

// The shortcut of the i-th command: upper-case letters and digits.
std::string ShortcutOf(int i);

void FillStore(const store::Database& db, int commands, const store::DateTime& now);

}  // namespace storelink::bench
