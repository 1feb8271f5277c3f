#include "sentrix/engine/schedule_runs.h"

#include <string>

#include "sentrix/engine/due_list.h"

namespace sentrix {

void ScheduleRuns::OnTick() {
  StoreAccess& store = host_.Store();
  const std::vector<int32_t> ids =
      GatherDueIds([&store](std::string& list) { return store.GatherScheduledCommands(list); });
  if (!ids.empty()) run_(ids);
}

}  // namespace sentrix
