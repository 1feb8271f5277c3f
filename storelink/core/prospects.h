// Recording prospects: programs seen running, offered later as commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/database.h"
#include "storelink/core/change_lock.h"

namespace storelink {

// The one letter case of prospect names: ASCII letters in lower case, the
// same letters the store ignores the case of when it compares texts, so
// that a prospect never shadows a command the store would call equal.
std::string FoldProspectName(std::string_view name);

// Adds `count` to the usage score of the prospect named `name`, or records
// a new prospect with that score. Nothing changes when the first command of
// that name (lowest id) is not a prospect, or when the name is empty.
void RecordProspect(const store::Database& db, std::string_view name, std::string_view path, int32_t count,
                    ChangeLock& lock);

}  // namespace storelink
