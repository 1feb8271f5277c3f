// Argument text of a process command line: what follows the program-name
// token. A command line that starts with blanks has an empty program-name
// token (the programs start one another that way); otherwise the first
// token, quoted or not, and the blanks after it are skipped.
#pragma once

#include <string>
#include <string_view>

namespace common {

std::wstring ArgumentTextOf(std::wstring_view commandLine);

}  // namespace common
