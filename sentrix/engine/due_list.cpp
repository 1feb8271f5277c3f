#include "sentrix/engine/due_list.h"

#include <unordered_set>

#include "sentrix/engine/command_lines.h"

namespace sentrix {

std::vector<int32_t> GatherDueIds(const std::function<std::string()>& gatherOnce, int maxCalls) {
  std::vector<int32_t> ids;
  std::unordered_set<int32_t> known;
  for (int call = 0; call < maxCalls; ++call) {
    const std::string list = gatherOnce();
    if (list.empty()) break;
    bool progress = false;
    for (int32_t id : ParseIdList(list)) {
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
