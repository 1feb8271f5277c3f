#include "common/argtext.h"

namespace common {

namespace {

template <typename C>
std::basic_string_view<C> Trim(std::basic_string_view<C> t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring_view TrimBlanks(std::wstring_view text) { return Trim(text); }
std::string_view TrimBlanks(std::string_view text) { return Trim(text); }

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
