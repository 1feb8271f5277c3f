// The window's remembered settings and its layout, in twips (1440 per
// inch): where the grid and the three panels go for a window size, and the
// grid's growth with the window and with "Increase" and "Decrease".
#pragma once

#include "common/grid_layout.h"

namespace prospects {

inline constexpr const char* kSettingsApplication = "Orvane Prospects";

using common::GridSize;
using common::SettingReader;
using common::SettingWriter;
using common::TwipRect;

struct Settings {
  int commandWidth = 2220;    // column widths
  int shortcutWidth = 2055;
  int referenceWidth = 5804;
  int intervalWidth = 800;
  bool askBeforeActivate = true;
  bool askClean = false;
  int gridWidth = 10520;
  int gridHeight = 4620;
  bool cantIncrease = true;
  int formWidth = 10785;
  int formHeight = 6150;
  bool operator==(const Settings&) const = default;
};

// Values that cannot be read (not a whole number, out of range) take their
// default: sizes are 32-bit whole numbers from 1 to 1,000,000 twips.
Settings ReadSettings(const SettingReader& read);
// True when a column width is remembered; else the columns have their
// first-start widths.
bool WidthsStored(const SettingReader& read);
void WriteSettings(const Settings& settings, const SettingWriter& write);

// The Id column is not among the remembered widths.
inline constexpr int kIdColumnTwips = 900;
inline constexpr int kMinFormWidth = 10785;
inline constexpr int kMinFormHeight = 6150;
inline constexpr int kPanelWidth = 2415;
inline constexpr int kPanelHeight = 465;
// "Increase" leaves the grid this much less than the window's height.
inline constexpr int kIncreaseMargin = 1220;

struct Layout {
  TwipRect grid;
  TwipRect askPanel;    // "Ask before activation" (Frame1)
  TwipRect cleanPanel;  // "Delete all on exit" (Frame2)
  TwipRect filterPanel; // the filter box and the four buttons (Frame3)
};

// Positions for a window of this outer size, in its client area.
Layout LayoutFor(int formWidth, int formHeight, int gridWidth, int gridHeight);

}  // namespace prospects
