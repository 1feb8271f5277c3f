// The id list of Promptor's command line: "-12-15", or one bare id "7".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace promptor {

// The ids in order of appearance. Text before the first "-" is ignored; a
// text without "-" is one id. A segment that is not a decimal number from 1
// to 2147483647 (empty, letters, too large) is skipped, so that it can
// neither run the previous command again nor stop the others.
std::vector<int64_t> SplitIdList(std::string_view text);

}  // namespace promptor
