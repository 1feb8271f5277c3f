// The scheduler's due list. Each gathering call writes as many whole ids as
// fit its buffer and moves exactly those on; the rest stay due and come on a
// further call. The scheduler calls until a call comes back empty and starts
// one Promptor for the joined list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sentrix/engine/store_result.h"

namespace sentrix {

// Bound on the calls of one tick, against a store that keeps answering.
inline constexpr int kMaxGatherCalls = 1000;

// One gathering call: kDone with the id list written ("" when nothing more
// is due), or kBusy / kFailed.
using GatherOnce = std::function<StoreResult(std::string& ids)>;

// Calls `gatherOnce` until it returns "" (nothing more due), until a call
// fails, until a call brings no id not already gathered (a store that does
// not move rows on), or kMaxGatherCalls times. Returns the ids in the order
// the calls gave them, each once. A failed call moved nothing on: what it
// would have given stays due for the next tick, and the ids of the calls
// before it, already moved on, are still returned to run.
std::vector<int32_t> GatherDueIds(const GatherOnce& gatherOnce, int maxCalls = kMaxGatherCalls);

}  // namespace sentrix
