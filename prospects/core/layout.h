// The window's remembered settings and its layout, in twips (1440 per
// inch): where the grid and the three panels go for a window size, and the
// grid's growth with the window and with "Increase" and "Decrease".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace prospects {

inline constexpr const char* kSettingsApplication = "Orvane Prospects";

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipRect&) const = default;
};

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

// The per-user settings store, as (section, key, default) -> value and
// (section, key, value).
using SettingReader = std::function<std::string(std::string_view, std::string_view, std::string_view)>;
using SettingWriter = std::function<void(std::string_view, std::string_view, std::string_view)>;

// Values that cannot be read (not a whole number, out of range) take their
// default: sizes are 32-bit whole numbers from 1 to 1,000,000 twips.
Settings ReadSettings(const SettingReader& read);
void WriteSettings(const Settings& settings, const SettingWriter& write);

// The Id column is not among the remembered widths.
inline constexpr int kIdColumnTwips = 900;
inline constexpr int kMinFormWidth = 10785;
inline constexpr int kMinFormHeight = 6150;
inline constexpr int kPanelWidth = 2415;
inline constexpr int kPanelHeight = 465;
inline constexpr int kGrowWidth = 1123;
inline constexpr int kGrowHeight = 607;
// "Decrease" stops here: the grid keeps a size that can show a few rows.
inline constexpr int kMinGridWidth = 2246;
inline constexpr int kMinGridHeight = 1214;

struct Layout {
  TwipRect grid;
  TwipRect askPanel;    // "Ask before activation" (Frame1)
  TwipRect cleanPanel;  // "Delete all on exit" (Frame2)
  TwipRect filterPanel; // the filter box and the four buttons (Frame3)
};

// Positions for a window of this outer size, in its client area.
Layout LayoutFor(int formWidth, int formHeight, int gridWidth, int gridHeight);

// The grid's size as the window, "Increase" and "Decrease" change it.
class GridSize {
 public:
  GridSize(int width, int height, bool cantIncrease) : width_(width), height_(height), cantIncrease_(cantIncrease) {}
  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  bool cantIncrease() const noexcept { return cantIncrease_; }
  // The window changed size by this much.
  void Follow(int dWidth, int dHeight);
  // Grows by 1123 x 607 while that still fits the window (its height less
  // 1220); else marks that it cannot grow.
  void Increase(int formWidth, int formHeight);
  void Decrease();

 private:
  int width_, height_;
  bool cantIncrease_;
};

}  // namespace prospects
