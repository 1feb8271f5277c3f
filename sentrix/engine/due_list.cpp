#include "sentrix/engine/due_list.h"

#include <unordered_set>

#include "common/id_list.h"

namespace sentrix {

std::vector<int32_t> GatherDueIds(const GatherOnce& gatherOnce, int maxCalls) {
  std::vector<int32_t> ids;
  std::unordered_set<int32_t> known;
  for (int call = 0; call < maxCalls; ++call) {
    std::string list;
    if (gatherOnce(list) != StoreResult::kDone || list.empty()) break;
    bool progress = false;
    for (int32_t id : common::ParseIdList(list)) {
      if (known.insert(id).second) {
        ids.push_back(id);
        progress = true;
      }
    }
    if (!progress) break;
  }
  return ids;
}

}  // namespace sentrix
