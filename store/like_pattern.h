// The filters users type into the grids, as bound LIKE patterns.
#pragma once

#include <string>
#include <string_view>

namespace store {

// The LIKE pattern (with ESCAPE '\') of "contains this text": the typed
// wildcards * and ? stand for any characters and one character, as in the
// filters of the original store; every other character, % _ and \ too,
// stands for itself. The store's LIKE ignores the case of ASCII letters.
std::string ContainsPattern(std::string_view typed);

}  // namespace store
