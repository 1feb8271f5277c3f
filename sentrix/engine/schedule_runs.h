// The scheduler's tick: everything due up to now that has not run is
// gathered from the store and handed on to be run. A gathering the store
// refuses moves nothing on: what is due stays due, and the next tick, which
// gathers everything due up to its own time, starts it.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "sentrix/engine/engine.h"

namespace sentrix {

class ScheduleRuns {
 public:
  ScheduleRuns(Host& host, std::function<void(const std::vector<int32_t>& ids)> run)
      : host_(host), run_(std::move(run)) {}

  void OnTick();

 private:
  Host& host_;
  std::function<void(const std::vector<int32_t>& ids)> run_;
};

}  // namespace sentrix
