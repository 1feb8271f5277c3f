// Finding the command that a shortcut runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/database.h"

namespace storelink {

// The lowest id among the commands whose shortcut equals `shortcut`
// exactly (letter case counts); nothing when no command has it.
std::optional<int32_t> FindCommandByShortcut(const store::Database& db, std::string_view shortcut);

}  // namespace storelink
