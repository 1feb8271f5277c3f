#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "kernel/core/form_settings.h"

namespace {

using Stored = std::map<std::pair<std::string, std::string>, std::string>;

kernel::SettingReader ReaderOf(const Stored& stored) {
  return [&stored](std::string_view section, std::string_view key, std::string_view def) {
    auto it = stored.find({std::string(section), std::string(key)});
    return it == stored.end() ? std::string(def) : it->second;
  };
}

}  // namespace

TEST(FormSettings, WithoutStoredValuesTheDefaultsHold) {
  Stored none;
  auto s = kernel::ReadFormSettings(ReaderOf(none));
  EXPECT_TRUE(s.viewShortcuts);
  EXPECT_TRUE(s.viewScheduledTimes);
  EXPECT_EQ(s.width, 8665);
  EXPECT_EQ(s.height, 5700);
  EXPECT_FALSE(s.cantIncreaseWidth);
  EXPECT_FALSE(s.cantIncreaseHeight);
  EXPECT_TRUE(s.cantDecreaseWidth);
  EXPECT_TRUE(s.cantDecreaseHeight);
}

TEST(FormSettings, WrittenValuesReadBackUnderTheirSectionsAndKeys) {
  kernel::FormSettings in;
  in.viewShortcuts = false;
  in.viewScheduledTimes = true;
  in.width = 12000;
  in.height = 7000;
  in.cantIncreaseWidth = true;
  in.cantIncreaseHeight = false;
  in.cantDecreaseWidth = false;
  in.cantDecreaseHeight = true;
  Stored stored;
  kernel::WriteFormSettings(in, [&](std::string_view section, std::string_view key, std::string_view value) {
    stored[{std::string(section), std::string(key)}] = std::string(value);
  });
  const Stored expected = {
      {{"viewshortcut", "laststate"}, "False"},  {{"viewtime", "laststate"}, "True"},
      {{"FlexGrid", "Width"}, "12000"},          {{"FlexGrid", "Height"}, "7000"},
      {{"FlexGrid", "CantIncreaseWidth"}, "-1"}, {{"FlexGrid", "CantIncreaseHeight"}, "0"},
      {{"FlexGrid", "CantDecreaseWidth"}, "0"},  {{"FlexGrid", "CantDecreaseHeight"}, "-1"},
  };
  EXPECT_EQ(stored, expected);

  auto out = kernel::ReadFormSettings(ReaderOf(stored));
  EXPECT_EQ(out.viewShortcuts, in.viewShortcuts);
  EXPECT_EQ(out.viewScheduledTimes, in.viewScheduledTimes);
  EXPECT_EQ(out.width, in.width);
  EXPECT_EQ(out.height, in.height);
  EXPECT_EQ(out.cantIncreaseWidth, in.cantIncreaseWidth);
  EXPECT_EQ(out.cantIncreaseHeight, in.cantIncreaseHeight);
  EXPECT_EQ(out.cantDecreaseWidth, in.cantDecreaseWidth);
  EXPECT_EQ(out.cantDecreaseHeight, in.cantDecreaseHeight);
}

TEST(FormSettings, SwitchTexts) {
  struct Case {
    const char* text;
    bool whenDefaultTrue, whenDefaultFalse;
  } cases[] = {
      {"True", true, true},   {"true", true, true},    {" TRUE ", true, true}, {"False", false, false},
      {"false", false, false}, {"-1", true, true},     {"0", false, false},    {"1", true, true},
      {"", true, false},      {"yes", true, false},    {"Truee", true, false}, {"1.5", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kernel::ReadSwitch(c.text, true), c.whenDefaultTrue) << c.text;
    EXPECT_EQ(kernel::ReadSwitch(c.text, false), c.whenDefaultFalse) << c.text;
  }
}

TEST(FormSettings, SizeTexts) {
  struct Case {
    const char* text;
    int twips;
  } cases[] = {
      {"8665", 8665}, {" 9000 ", 9000}, {"32767", 32767}, {"32768", 32767}, {"99999999999999", 32767},
      {"1", 1},       {"0", 4321},      {"-50", 4321},    {"", 4321},       {"wide", 4321},
      {"12.5", 4321},
  };
  for (const auto& c : cases) EXPECT_EQ(kernel::ReadTwips(c.text, 4321), c.twips) << c.text;
}

TEST(FormSettings, UnreadableStoredValuesKeepTheirDefaults) {
  Stored stored = {
      {{"viewshortcut", "laststate"}, "maybe"},
      {{"FlexGrid", "Width"}, "huge"},
      {{"FlexGrid", "Height"}, "40000"},
      {{"FlexGrid", "CantDecreaseWidth"}, "?"},
  };
  auto s = kernel::ReadFormSettings(ReaderOf(stored));
  EXPECT_TRUE(s.viewShortcuts);
  EXPECT_EQ(s.width, 8665);
  EXPECT_EQ(s.height, kernel::kLargestTwips);
  EXPECT_TRUE(s.cantDecreaseWidth);
}
