#include "promptor/idlist.h"

#include <optional>

#include "common/text_rules.h"

namespace promptor {

namespace {

std::optional<int64_t> ParseId(std::string_view segment) {
  segment = common::TrimBlanks(segment);
  if (segment.empty() || segment.size() > 10) return std::nullopt;
  int64_t v = 0;
  for (char c : segment) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 2147483647) return std::nullopt;
  return v;
}

}  // namespace

std::vector<int64_t> SplitIdList(std::string_view text) {
  std::vector<int64_t> ids;
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (auto id = ParseId(text)) ids.push_back(*id);
    return ids;
  }
  for (size_t start = dash + 1;;) {
    size_t next = text.find('-', start);
    if (auto id = ParseId(text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start)))
      ids.push_back(*id);
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return ids;
}

}  // namespace promptor
