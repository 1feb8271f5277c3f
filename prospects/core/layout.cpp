#include "prospects/core/layout.h"

#include <algorithm>
#include <charconv>

#include "common/column_widths.h"
#include "common/text_rules.h"

namespace prospects {

namespace {

constexpr const char* kGridSection = "FlexGrid";
constexpr const char* kFormSection = "Form";
constexpr int kMaxTwips = 1000000;

int Size(const SettingReader& read, const char* section, const char* key, int fallback) {
  const std::string text = read(section, key, std::to_string(fallback));
  const std::string_view t = common::TrimBlanks(text);
  int value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (ec != std::errc() || end != t.data() + t.size() || value < 1 || value > kMaxTwips) return fallback;
  return value;
}

// A box: "1" ticked, "0" not; a flag: -1 (or True) set, 0 (or False) not.
bool Flag(const SettingReader& read, const char* key, bool fallback) {
  const std::string text = read(kGridSection, key, fallback ? "1" : "0");
  const std::string_view t = common::TrimBlanks(text);
  if (t == "1" || t == "-1" || common::EqualsIgnoringCase(t, "True")) return true;
  if (t == "0" || common::EqualsIgnoringCase(t, "False")) return false;
  return fallback;
}

}  // namespace

Settings ReadSettings(const SettingReader& read) {
  Settings s;
  bool widthsStored = false;
  for (const char* key : {"Command", "Shortcut", "Reference", "Interval"})
    widthsStored = widthsStored || !read(kGridSection, key, "").empty();
  s.commandWidth = Size(read, kGridSection, "Command", s.commandWidth);
  s.shortcutWidth = Size(read, kGridSection, "Shortcut", s.shortcutWidth);
  s.referenceWidth = Size(read, kGridSection, "Reference", s.referenceWidth);
  s.intervalWidth = Size(read, kGridSection, "Interval", s.intervalWidth);
  s.askBeforeActivate = Flag(read, "AskBeforeActivate", s.askBeforeActivate);
  s.askClean = Flag(read, "AskClean", s.askClean);
  s.gridWidth = Size(read, kGridSection, "Width", s.gridWidth);
  s.gridHeight = Size(read, kGridSection, "Height", s.gridHeight);
  s.cantIncrease = Flag(read, "CantIncrease", s.cantIncrease);
  s.formWidth = std::max(Size(read, kFormSection, "Width", s.formWidth), kMinFormWidth);
  s.formHeight = std::max(Size(read, kFormSection, "Height", s.formHeight), kMinFormHeight);
  // The default widths are wider together than the grid: with none
  // remembered every column starts in sight.
  if (!widthsStored)
    common::FitWidths({&s.commandWidth, &s.shortcutWidth, &s.referenceWidth, &s.intervalWidth},
                      s.gridWidth - common::kGridChromeTwips - kIdColumnTwips);
  return s;
}

void WriteSettings(const Settings& s, const SettingWriter& write) {
  write(kGridSection, "Command", std::to_string(s.commandWidth));
  write(kGridSection, "Shortcut", std::to_string(s.shortcutWidth));
  write(kGridSection, "Reference", std::to_string(s.referenceWidth));
  write(kGridSection, "Interval", std::to_string(s.intervalWidth));
  write(kGridSection, "AskBeforeActivate", s.askBeforeActivate ? "1" : "0");
  write(kGridSection, "AskClean", s.askClean ? "1" : "0");
  write(kFormSection, "Width", std::to_string(s.formWidth));
  // The settings store does not tell the case of key names apart.
  write(kFormSection, "height", std::to_string(s.formHeight));
  write(kGridSection, "Width", std::to_string(s.gridWidth));
  write(kGridSection, "Height", std::to_string(s.gridHeight));
  write(kGridSection, "CantIncrease", s.cantIncrease ? "-1" : "0");
}

Layout LayoutFor(int formWidth, int formHeight, int gridWidth, int gridHeight) {
  Layout l;
  l.grid = {(formWidth - gridWidth) / 2 - 70, (formHeight - 1440 - gridHeight) / 2, gridWidth, gridHeight};
  l.cleanPanel = {formWidth - kPanelWidth - 200, formHeight - kPanelHeight - 500, kPanelWidth, kPanelHeight};
  l.askPanel = {l.cleanPanel.left, l.cleanPanel.top - kPanelHeight, kPanelWidth, kPanelHeight};
  // From the left edge to the two panels, as high as both.
  const int left = 120;
  l.filterPanel = {left, l.askPanel.top, std::max(l.askPanel.left - left - 120, 0), 2 * kPanelHeight};
  return l;
}

void GridSize::Follow(int dWidth, int dHeight) {
  width_ = std::max(width_ + dWidth, kMinGridWidth);
  height_ = std::max(height_ + dHeight, kMinGridHeight);
}

void GridSize::Increase(int formWidth, int formHeight) {
  if (cantIncrease_) return;
  const int w = width_ + kGrowWidth, h = height_ + kGrowHeight;
  if (w <= formWidth && h <= formHeight - 1220) {
    width_ = w;
    height_ = h;
  } else {
    cantIncrease_ = true;
  }
}

void GridSize::Decrease() {
  width_ = std::max(width_ - kGrowWidth, kMinGridWidth);
  height_ = std::max(height_ - kGrowHeight, kMinGridHeight);
  cantIncrease_ = false;
}

}  // namespace prospects
