// Id lists: command ids as decimal text, each behind a "-" ("-12-15"), as
// Storelink returns them and Promptor takes them on its command line.
// Ids are 32-bit: 1 to 2147483647.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// "-" and the id in decimal.
std::string IdText(int32_t id);
std::string IdListText(const std::vector<int32_t>& ids);

// One id: decimal digits only, blanks around them allowed, 1 to 2147483647.
std::optional<int32_t> ParseId(std::string_view text);

// The ids in order of appearance. Text before the first "-" is ignored; a
// text without any "-" is one bare id ("7"). A part that is not an id
// (empty, letters, signs, too large) is skipped, so that it can neither run
// the previous command again nor stop the others.
std::vector<int32_t> ParseIdList(std::string_view text);

}  // namespace common
