#pragma once

#include <string>
#include <string_view>

namespace common {

// The text of a path up to and including its last backslash; "" when the
// path has none.
std::string FolderOfPath(std::string_view path);
std::wstring FolderOfPath(std::wstring_view path);

}  // namespace common
