#include "kernel/core/form_settings.h"

#include <cstdint>

#include "common/text_rules.h"

namespace kernel {

namespace {

// A whole number with an optional sign; false for anything else. Values far
// beyond 32 bits are held at a bound, which is all the callers need.
bool ReadWhole(std::string_view text, int64_t& value) {
  text = common::TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    if (value < 100000000000) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return true;
}

const char* Word(bool on) { return on ? "True" : "False"; }
const char* Flag(bool on) { return on ? "-1" : "0"; }

}  // namespace

bool ReadSwitch(std::string_view text, bool defaultValue) {
  std::string_view t = common::TrimBlanks(text);
  if (common::EqualsIgnoringCase(t, "True")) return true;
  if (common::EqualsIgnoringCase(t, "False")) return false;
  int64_t n = 0;
  if (ReadWhole(t, n)) return n != 0;
  return defaultValue;
}

int ReadTwips(std::string_view text, int defaultValue) {
  int64_t n = 0;
  if (!ReadWhole(text, n) || n <= 0) return defaultValue;
  return n > kLargestTwips ? kLargestTwips : static_cast<int>(n);
}

FormSettings ReadFormSettings(const SettingReader& read) {
  FormSettings s;
  s.viewShortcuts = ReadSwitch(read("viewshortcut", "laststate", Word(s.viewShortcuts)), s.viewShortcuts);
  s.viewScheduledTimes = ReadSwitch(read("viewtime", "laststate", Word(s.viewScheduledTimes)), s.viewScheduledTimes);
  s.width = ReadTwips(read("FlexGrid", "Width", std::to_string(s.width)), s.width);
  s.height = ReadTwips(read("FlexGrid", "Height", std::to_string(s.height)), s.height);
  s.cantIncreaseWidth = ReadSwitch(read("FlexGrid", "CantIncreaseWidth", Word(s.cantIncreaseWidth)), s.cantIncreaseWidth);
  s.cantIncreaseHeight =
      ReadSwitch(read("FlexGrid", "CantIncreaseHeight", Word(s.cantIncreaseHeight)), s.cantIncreaseHeight);
  s.cantDecreaseWidth = ReadSwitch(read("FlexGrid", "CantDecreaseWidth", Word(s.cantDecreaseWidth)), s.cantDecreaseWidth);
  s.cantDecreaseHeight =
      ReadSwitch(read("FlexGrid", "CantDecreaseHeight", Word(s.cantDecreaseHeight)), s.cantDecreaseHeight);
  return s;
}

void WriteFormSettings(const FormSettings& s, const SettingWriter& write) {
  write("viewshortcut", "laststate", Word(s.viewShortcuts));
  write("viewtime", "laststate", Word(s.viewScheduledTimes));
  write("FlexGrid", "Width", std::to_string(s.width));
  write("FlexGrid", "Height", std::to_string(s.height));
  write("FlexGrid", "CantIncreaseWidth", Flag(s.cantIncreaseWidth));
  write("FlexGrid", "CantIncreaseHeight", Flag(s.cantIncreaseHeight));
  write("FlexGrid", "CantDecreaseWidth", Flag(s.cantDecreaseWidth));
  write("FlexGrid", "CantDecreaseHeight", Flag(s.cantDecreaseHeight));
}

}  // namespace kernel
