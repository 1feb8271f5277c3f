// The grid programs' kit, its portable part (Maintenance, its batch editor,
// Prospects): rectangles in twips (1440 per inch), the grid's size as the
// window, "Increase" and "Decrease" change it, and the readers of the
// remembered settings, with one rule for what a stored value may be.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace common {

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipRect&) const = default;
};

// Sizes are whole numbers of twips up to this.
inline constexpr int kMaxTwips = 1000000;

// "Increase" and "Decrease" change the grid by this much.
inline constexpr int kGrowWidth = 1123;
inline constexpr int kGrowHeight = 607;
// "Decrease" and a shrinking window stop here: the grid keeps a size that
// shows a few rows.
inline constexpr int kMinGridWidth = 2 * kGrowWidth;
inline constexpr int kMinGridHeight = 2 * kGrowHeight;

// The grid's size as the window, "Increase" and "Decrease" change it,
// always from the minimum to kMaxTwips.
class GridSize {
 public:
  GridSize(int width, int height, bool cantIncrease);
  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  bool cantIncrease() const noexcept { return cantIncrease_; }
  // The window changed size by this much.
  void Follow(int dWidth, int dHeight);
  // Grows by 1123 x 607 twips when that still fits the room the window
  // gives the grid; else it keeps its size and cannot grow any more, until
  // "Decrease". Nothing while it cannot grow.
  void Increase(int roomWidth, int roomHeight);
  // Shrinks by 1123 x 607, not below the minimum, and may grow again.
  void Decrease();

 private:
  int width_, height_;
  bool cantIncrease_;
};

// The per-user settings store, as (section, key, default) -> value and
// (section, key, value).
using SettingReader = std::function<std::string(std::string_view, std::string_view, std::string_view)>;
using SettingWriter = std::function<void(std::string_view, std::string_view, std::string_view)>;

// A size: a whole number of twips from 1 to kMaxTwips, blanks around it
// allowed; nothing for anything else.
std::optional<int> ParseTwips(std::string_view text);
// A flag or a box, as the platform's settings module writes it ("True",
// "False") and as numbers (a ticked box is 1, the language's true is -1).
std::optional<bool> ParseFlag(std::string_view text);

// Reads values into fields that hold their defaults; a value that cannot
// be read leaves its default.
struct SettingsReader {
  const SettingReader& read;
  void Twips(std::string_view section, std::string_view key, int& value) const;
  void Flag(std::string_view section, std::string_view key, bool& value) const;
  // True when one of these keys holds a value.
  bool AnyStored(std::string_view section, std::initializer_list<std::string_view> keys) const;
};

}  // namespace common
