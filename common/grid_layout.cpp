#include "common/grid_layout.h"

#include <algorithm>

#include "common/text_rules.h"

namespace common {

GridSize::GridSize(int width, int height, bool cantIncrease)
    : width_(std::clamp(width, kMinGridWidth, kMaxTwips)),
      height_(std::clamp(height, kMinGridHeight, kMaxTwips)),
      cantIncrease_(cantIncrease) {}

void GridSize::Follow(int dWidth, int dHeight) {
  width_ = std::clamp(width_ + dWidth, kMinGridWidth, kMaxTwips);
  height_ = std::clamp(height_ + dHeight, kMinGridHeight, kMaxTwips);
}

void GridSize::Increase(int roomWidth, int roomHeight) {
  if (cantIncrease_) return;
  const int w = width_ + kGrowWidth, h = height_ + kGrowHeight;
  if (w > roomWidth || h > roomHeight || w > kMaxTwips || h > kMaxTwips) {
    cantIncrease_ = true;
    return;
  }
  width_ = w;
  height_ = h;
}

void GridSize::Decrease() {
  width_ = std::max(width_ - kGrowWidth, kMinGridWidth);
  height_ = std::max(height_ - kGrowHeight, kMinGridHeight);
  cantIncrease_ = false;
}

std::optional<int> ParseTwips(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > 7) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxTwips) return std::nullopt;
  return value;
}

std::optional<bool> ParseFlag(std::string_view text) {
  text = TrimBlanks(text);
  if (EqualsIgnoringCase(text, "true") || text == "1" || text == "-1") return true;
  if (EqualsIgnoringCase(text, "false") || text == "0") return false;
  return std::nullopt;
}

void SettingsReader::Twips(std::string_view section, std::string_view key, int& value) const {
  if (auto v = ParseTwips(read(section, key, std::to_string(value)))) value = *v;
}

void SettingsReader::Flag(std::string_view section, std::string_view key, bool& value) const {
  if (auto v = ParseFlag(read(section, key, value ? "True" : "False"))) value = *v;
}

bool SettingsReader::AnyStored(std::string_view section, std::initializer_list<std::string_view> keys) const {
  for (std::string_view key : keys)
    if (!read(section, key, "").empty()) return true;
  return false;
}

}  // namespace common
