// The scheduler's due list. Each gathering call writes as many whole ids as
// fit its buffer and moves exactly those on; the rest stay due and come on a
// further call in the same minute. The scheduler calls until a call comes
// back empty and starts one Promptor for the joined list.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sentrix {

// Bound on the calls of one tick, against a store that keeps answering.
inline constexpr int kMaxGatherCalls = 1000;

// Calls `gatherOnce` until it returns "" (nothing more due), until a call
// brings no id not already gathered (a store that does not move rows on), or
// kMaxGatherCalls times. Returns the ids in the order the calls gave them,
// each once.
std::vector<int32_t> GatherDueIds(const std::function<std::string()>& gatherOnce, int maxCalls = kMaxGatherCalls);

}  // namespace sentrix
