#include "prospects/core/layout.h"

#include <algorithm>

#include "common/column_widths.h"

namespace prospects {

namespace {

constexpr const char* kGridSection = "FlexGrid";
constexpr const char* kFormSection = "Form";

}  // namespace

bool WidthsStored(const SettingReader& read) {
  return common::SettingsReader{read}.AnyStored(kGridSection, {"Command", "Shortcut", "Reference", "Interval"});
}

Settings ReadSettings(const SettingReader& read) {
  Settings s;
  const common::SettingsReader r{read};
  const bool widthsStored = WidthsStored(read);
  r.Twips(kGridSection, "Command", s.commandWidth);
  r.Twips(kGridSection, "Shortcut", s.shortcutWidth);
  r.Twips(kGridSection, "Reference", s.referenceWidth);
  r.Twips(kGridSection, "Interval", s.intervalWidth);
  r.Flag(kGridSection, "AskBeforeActivate", s.askBeforeActivate);
  r.Flag(kGridSection, "AskClean", s.askClean);
  r.Twips(kGridSection, "Width", s.gridWidth);
  r.Twips(kGridSection, "Height", s.gridHeight);
  r.Flag(kGridSection, "CantIncrease", s.cantIncrease);
  r.Twips(kFormSection, "Width", s.formWidth);
  r.Twips(kFormSection, "Height", s.formHeight);
  s.formWidth = std::max(s.formWidth, kMinFormWidth);
  s.formHeight = std::max(s.formHeight, kMinFormHeight);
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

}  // namespace prospects
