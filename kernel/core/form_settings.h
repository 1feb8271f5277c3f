// The editor window's remembered state: its size in twips, the two view
// switches and the four size flags, kept as per-user settings of the
// application "Kernel".
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kernel {

inline constexpr std::string_view kSettingsApplication = "Kernel";
inline constexpr int kMinimumWidthTwips = 8665;
inline constexpr int kMinimumHeightTwips = 5700;
// The largest size the settings carry (a 16-bit value).
inline constexpr int kLargestTwips = 32767;

struct FormSettings {
  bool viewShortcuts = true;
  bool viewScheduledTimes = true;
  int width = kMinimumWidthTwips;  // twips
  int height = kMinimumHeightTwips;
  bool cantIncreaseWidth = false;
  bool cantIncreaseHeight = false;
  bool cantDecreaseWidth = true;
  bool cantDecreaseHeight = true;
};

// (section, key, default) -> the stored text or the default.
using SettingReader = std::function<std::string(std::string_view, std::string_view, std::string_view)>;
// (section, key, value)
using SettingWriter = std::function<void(std::string_view, std::string_view, std::string_view)>;

// Reads every setting; a text that does not read as its kind keeps the
// default. Sizes above the largest are taken as the largest.
FormSettings ReadFormSettings(const SettingReader& read);
// Writes every setting: the switches as "True"/"False", sizes in decimal,
// flags as "-1"/"0".
void WriteFormSettings(const FormSettings& settings, const SettingWriter& write);

// A stored switch ("True", "False", or a number: non-zero is true; letter
// case and blanks around it do not matter).
bool ReadSwitch(std::string_view text, bool defaultValue);
// A stored size: a positive whole number; larger than kLargestTwips is cut
// to it.
int ReadTwips(std::string_view text, int defaultValue);

}  // namespace kernel
