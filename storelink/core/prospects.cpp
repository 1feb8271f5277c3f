#include "storelink/core/prospects.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "common/text_rules.h"
#include "store/codes.h"
#include "storelink/core/queries.h"

namespace storelink {

namespace {

struct NamedCommand {
  int64_t id = 0;
  int type = 0;
  int64_t score = 0;
};

// The lowest-numbered command whose folded text is `folded`.
std::optional<NamedCommand> FirstNamed(const store::Database& db, const std::string& folded) {
  auto s = db.Prepare(sql::kCommandsByText);
  s.Bind(folded);
  while (s.Step()) {
    if (FoldProspectName(s.Text(1)) != folded) continue;
    // The type is a 16-bit column.
    return NamedCommand{s.Int64(0), static_cast<int16_t>(s.Int64(2)), s.Int64(3)};
  }
  return std::nullopt;
}

// Scores stay within the 32-bit long that every reader carries.
int64_t AddScore(int64_t score, int32_t count) {
  return std::clamp<int64_t>(score + count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

}  // namespace

std::string FoldProspectName(std::string_view name) { return common::AsciiLowered(name); }

void RecordProspect(const store::Database& db, std::string_view name, std::string_view path, int32_t count,
                    ChangeLock& lock) {
  const std::string folded = FoldProspectName(name);
  // A command text is never empty.
  if (folded.empty()) return;
  store::Transaction tx(db);
  const auto found = FirstNamed(db, folded);
  if (found && found->type == store::kProspect) {
    ChangeGuard guard(lock);
    db.Run(sql::kAddToScore, found->id, AddScore(found->score, count));
  } else if (!found) {
    ChangeGuard guard(lock);
    db.Run(sql::kInsertProspect, static_cast<int>(store::kProspect), static_cast<int>(store::kApplication), path,
           folded, static_cast<int64_t>(count));
  }
  // Any other command of this name (a command, a module command, a hidden
  // prospect) stays as it is.
  tx.Commit();
}

}  // namespace storelink
