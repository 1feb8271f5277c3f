// The two windows' remembered settings and their layout, in twips (1440
// per inch): where the grid and the panels go for a client-area size, and
// the grid's size as the window, "Increase" and "Decrease" change it.
#pragma once

#include "common/grid_layout.h"

namespace maintenance {

inline constexpr const char* kGridSettingsApplication = "Orvane Maintenance";
inline constexpr const char* kBatchSettingsApplication = "Orvane Use Maintenance Edit";

using common::GridSize;
using common::SettingReader;
using common::SettingWriter;
using common::TwipRect;

// frmDataGrid's settings. Sizes are 32-bit whole numbers of twips from 1 to
// 1,000,000; a value that cannot be read takes its default. With no column
// widths remembered, the default widths are narrowed in their proportions to
// fit the grid (common::FitWidths).
struct GridSettings {
  int commandWidth = 5025;  // column widths
  int shortcutWidth = 2745;
  int dateWidth = 2310;
  int referentWidth = 2310;
  bool askBeforeDelete = true;  // "Confirmation ?"
  bool maximized = false;
  int gridWidth = 10395;
  int gridHeight = 4490;
  bool cantIncrease = false;
  int formWidth = 10665;  // the window's outer size, or the size it is restored to
  int formHeight = 6300;
  bool operator==(const GridSettings&) const = default;
};
GridSettings ReadGridSettings(const SettingReader& read);
// True when a column width is remembered; else the columns have their
// first-start widths.
bool GridWidthsStored(const SettingReader& read);
void WriteGridSettings(const GridSettings& settings, const SettingWriter& write);

// frmBatchEdit's settings.
struct BatchSettings {
  int commandWidth = 5790;
  int shortcutWidth = 3569;
  int referenceWidth = 5790;
  int formWidth = 10425;
  int formHeight = 4140;
  int gridWidth = 10000;
  int gridHeight = 3590;
  bool cantIncrease = false;
  bool operator==(const BatchSettings&) const = default;
};
BatchSettings ReadBatchSettings(const SettingReader& read);
bool BatchWidthsStored(const SettingReader& read);
void WriteBatchSettings(const BatchSettings& settings, const SettingWriter& write);

// The windows' minimum outer sizes.
inline constexpr int kMinGridFormWidth = 10665;
inline constexpr int kMinGridFormHeight = 6300;
inline constexpr int kMinBatchFormWidth = 10425;
inline constexpr int kMinBatchFormHeight = 4140;

// Where frmDataGrid's parts go in a client area of this size.
struct GridFormLayout {
  TwipRect grid;
  TwipRect gridRoom;      // the room the grid may fill
  TwipRect actionPanel;   // Frame1: Edit, Alter, Execute, Schedule, Delete
  TwipRect buttons[5];    // inside actionPanel
  TwipRect confirmPanel;  // Frame2: "Confirmation ?"
  TwipRect confirmBox;    // inside confirmPanel
  TwipRect filterPanel;   // frmFilter, across the window
  TwipRect commandLabel, commandBox, shortcutLabel, shortcutBox;  // inside filterPanel
};
GridFormLayout LayoutGridForm(int clientWidth, int clientHeight, const GridSize& grid);

// The batch editor's grid: centred in the client area, within it.
TwipRect LayoutBatchGrid(int clientWidth, int clientHeight, const GridSize& grid, TwipRect* room = nullptr);

}  // namespace maintenance
