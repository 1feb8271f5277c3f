#include "common/argtext.h"

#include "common/text_rules.h"

namespace common {

std::wstring ArgumentTextOf(std::wstring_view line) {
  size_t i = 0;
  if (!line.empty() && IsBlank(line[0])) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    return std::wstring(line.substr(i));
  }
  if (!line.empty() && line[0] == L'"') {
    size_t close = line.find(L'"', 1);
    i = close == std::wstring_view::npos ? line.size() : close + 1;
  }
  while (i < line.size() && !IsBlank(line[i])) ++i;
  while (i < line.size() && IsBlank(line[i])) ++i;
  return std::wstring(line.substr(i));
}

}  // namespace common
