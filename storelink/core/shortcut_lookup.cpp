#include "storelink/core/shortcut_lookup.h"

#include "storelink/core/id_list.h"
#include "storelink/core/queries.h"

namespace storelink {

std::optional<int32_t> FindCommandByShortcut(const store::Database& db, std::string_view shortcut) {
  auto s = db.Prepare(sql::kShortcutCandidates);
  s.Bind(shortcut);
  while (s.Step()) {
    if (s.Text(1) != shortcut) continue;
    if (auto id = CommandId(s.Int64(0))) return id;
  }
  return std::nullopt;
}

}  // namespace storelink
