#include "common/id_list.h"

#include "common/text_rules.h"

namespace common {

std::string IdText(int32_t id) {
  std::string text = std::to_string(id);
  text.insert(text.begin(), '-');
  return text;
}

std::string IdListText(const std::vector<int32_t>& ids) {
  std::string text;
  for (int32_t id : ids) text += IdText(id);
  return text;
}

std::optional<int32_t> ParseId(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::vector<int32_t> ParseIdList(std::string_view text) {
  std::vector<int32_t> ids;
  size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (auto id = ParseId(text)) ids.push_back(*id);
    return ids;
  }
  for (size_t start = dash + 1;;) {
    const size_t next = text.find('-', start);
    const size_t length = next == std::string_view::npos ? std::string_view::npos : next - start;
    if (auto id = ParseId(text.substr(start, length))) ids.push_back(*id);
    if (next == std::string_view::npos) break;
    start = next + 1;
  }
  return ids;
}

}  // namespace common
