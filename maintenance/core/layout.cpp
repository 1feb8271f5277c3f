#include "maintenance/core/layout.h"

#include <algorithm>

#include "common/column_widths.h"

namespace maintenance {

namespace {

const char* FlagText(bool on) { return on ? "True" : "False"; }

}  // namespace

bool GridWidthsStored(const SettingReader& read) {
  return common::SettingsReader{read}.AnyStored("FlexGrid", {"Command", "Shortcut", "Date", "ReferentTo"});
}

bool BatchWidthsStored(const SettingReader& read) {
  return common::SettingsReader{read}.AnyStored("FlexGrid", {"Command", "Shortcut", "ReferenceTo"});
}

GridSettings ReadGridSettings(const SettingReader& read) {
  GridSettings s;
  const common::SettingsReader r{read};
  const bool widthsStored = GridWidthsStored(read);
  r.Twips("FlexGrid", "Command", s.commandWidth);
  r.Twips("FlexGrid", "Shortcut", s.shortcutWidth);
  r.Twips("FlexGrid", "Date", s.dateWidth);
  r.Twips("FlexGrid", "ReferentTo", s.referentWidth);
  r.Flag("FlexGrid", "AskBeforeDel", s.askBeforeDelete);
  r.Flag("FlexGrid", "IsMaximized", s.maximized);
  r.Twips("FlexGrid", "Width", s.gridWidth);
  r.Twips("FlexGrid", "Height", s.gridHeight);
  r.Flag("FlexGrid", "CantIncrease", s.cantIncrease);
  r.Twips("Form", "Width", s.formWidth);
  r.Twips("Form", "height", s.formHeight);
  // With no widths remembered every column starts in sight.
  if (!widthsStored)
    common::FitWidths({&s.commandWidth, &s.shortcutWidth, &s.dateWidth, &s.referentWidth},
                      s.gridWidth - common::kGridChromeTwips);
  return s;
}

void WriteGridSettings(const GridSettings& s, const SettingWriter& write) {
  write("FlexGrid", "Command", std::to_string(s.commandWidth));
  write("FlexGrid", "Shortcut", std::to_string(s.shortcutWidth));
  write("FlexGrid", "Date", std::to_string(s.dateWidth));
  write("FlexGrid", "ReferentTo", std::to_string(s.referentWidth));
  write("FlexGrid", "AskBeforeDel", s.askBeforeDelete ? "1" : "0");
  write("FlexGrid", "IsMaximized", FlagText(s.maximized));
  write("FlexGrid", "Width", std::to_string(s.gridWidth));
  write("FlexGrid", "Height", std::to_string(s.gridHeight));
  write("FlexGrid", "CantIncrease", FlagText(s.cantIncrease));
  write("Form", "Width", std::to_string(s.formWidth));
  write("Form", "height", std::to_string(s.formHeight));
}

BatchSettings ReadBatchSettings(const SettingReader& read) {
  BatchSettings s;
  const common::SettingsReader r{read};
  const bool widthsStored = BatchWidthsStored(read);
  r.Twips("FlexGrid", "Command", s.commandWidth);
  r.Twips("FlexGrid", "Shortcut", s.shortcutWidth);
  r.Twips("FlexGrid", "ReferenceTo", s.referenceWidth);
  r.Twips("Form", "Width", s.formWidth);
  r.Twips("Form", "height", s.formHeight);
  r.Twips("FlexGrid", "Width", s.gridWidth);
  r.Twips("FlexGrid", "Height", s.gridHeight);
  r.Flag("FlexGrid", "CantIncrease", s.cantIncrease);
  if (!widthsStored)
    common::FitWidths({&s.commandWidth, &s.shortcutWidth, &s.referenceWidth}, s.gridWidth - common::kGridChromeTwips);
  return s;
}

void WriteBatchSettings(const BatchSettings& s, const SettingWriter& write) {
  write("FlexGrid", "Command", std::to_string(s.commandWidth));
  write("FlexGrid", "Shortcut", std::to_string(s.shortcutWidth));
  write("FlexGrid", "ReferenceTo", std::to_string(s.referenceWidth));
  write("Form", "Width", std::to_string(s.formWidth));
  write("Form", "height", std::to_string(s.formHeight));
  write("FlexGrid", "Width", std::to_string(s.gridWidth));
  write("FlexGrid", "Height", std::to_string(s.gridHeight));
  write("FlexGrid", "CantIncrease", FlagText(s.cantIncrease));
}

namespace {

constexpr int kMargin = 60;
constexpr int kGap = 60;
constexpr int kFilterHeight = 480;
constexpr int kPanelHeight = 540;
constexpr int kButtonWidth = 1150;
constexpr int kButtonHeight = 360;
constexpr int kButtonGap = 75;
constexpr int kConfirmWidth = 2000;

// The grid at its own size where the room allows, centred in the room.
TwipRect Centred(const TwipRect& room, const GridSize& grid) {
  const int w = std::clamp(grid.width(), 0, std::max(room.width, 0));
  const int h = std::clamp(grid.height(), 0, std::max(room.height, 0));
  return {room.left + (room.width - w) / 2, room.top + (room.height - h) / 2, w, h};
}

}  // namespace

GridFormLayout LayoutGridForm(int cw, int ch, const GridSize& grid) {
  GridFormLayout l;
  l.filterPanel = {kMargin, ch - kMargin - kFilterHeight, std::max(cw - 2 * kMargin, 0), kFilterHeight};
  const int panelTop = l.filterPanel.top - kGap - kPanelHeight;
  l.actionPanel = {kMargin, panelTop, 5 * kButtonWidth + 6 * kButtonGap, kPanelHeight};
  for (int i = 0; i < 5; ++i)
    l.buttons[i] = {kButtonGap + i * (kButtonWidth + kButtonGap), (kPanelHeight - kButtonHeight) / 2, kButtonWidth,
                    kButtonHeight};
  l.confirmPanel = {cw - kMargin - kConfirmWidth, panelTop, kConfirmWidth, kPanelHeight};
  l.confirmBox = {150, (kPanelHeight - 285) / 2, kConfirmWidth - 250, 285};

  const int fw = l.filterPanel.width;
  const int boxTop = (kFilterHeight - 315) / 2, labelTop = (kFilterHeight - 255) / 2;
  l.shortcutBox = {std::max(fw - 120 - 2600, 0), boxTop, 2600, 315};
  l.shortcutLabel = {std::max(l.shortcutBox.left - 60 - 2500, 0), labelTop, 2500, 255};
  l.commandLabel = {120, labelTop, 1800, 255};
  l.commandBox = {1980, boxTop, std::max(l.shortcutLabel.left - 240 - 1980, 0), 315};

  l.gridRoom = {kMargin / 2, kMargin / 2, std::max(cw - kMargin, 0), std::max(panelTop - kGap - kMargin / 2, 0)};
  l.grid = Centred(l.gridRoom, grid);
  return l;
}

TwipRect LayoutBatchGrid(int cw, int ch, const GridSize& grid, TwipRect* room) {
  const TwipRect r{kMargin / 2, kMargin / 2, std::max(cw - kMargin, 0), std::max(ch - kMargin, 0)};
  if (room) *room = r;
  return Centred(r, grid);
}

}  // namespace maintenance
