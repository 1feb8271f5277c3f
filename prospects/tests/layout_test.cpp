#include <gtest/gtest.h>

#include <map>
#include <string>

#include "common/column_widths.h"
#include "prospects/core/layout.h"

namespace {

using prospects::Settings;

// A settings store in memory that, like the real one, ignores the case of key names.
struct MemorySettings {
  std::map<std::string, std::string> values;
  static std::string Name(std::string_view section, std::string_view key) {
    std::string n = std::string(section) + "\\" + std::string(key);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return n;
  }
  prospects::SettingReader Reader() {
    return [this](std::string_view s, std::string_view k, std::string_view d) {
      auto it = values.find(Name(s, k));
      return it == values.end() ? std::string(d) : it->second;
    };
  }
  prospects::SettingWriter Writer() {
    return [this](std::string_view s, std::string_view k, std::string_view v) { values[Name(s, k)] = std::string(v); };
  }
};

TEST(ProspectsSettings, DefaultsWithoutStoredValues) {
  MemorySettings store;
  const Settings s = prospects::ReadSettings(store.Reader());
  // The column widths (2220, 2055, 5804, 800) are wider together than the
  // grid beside its Id column: they share its room in their proportions.
  const Settings d;
  const int room = d.gridWidth - common::kGridChromeTwips - prospects::kIdColumnTwips;
  const int sum = s.commandWidth + s.shortcutWidth + s.referenceWidth + s.intervalWidth;
  EXPECT_LE(sum, room);
  EXPECT_GE(sum, room - 4);
  EXPECT_NEAR(s.referenceWidth, 5804.0 * room / (2220 + 2055 + 5804 + 800), 1.0);
  EXPECT_LT(s.intervalWidth, 800);
  Settings widthsAside = s;
  widthsAside.commandWidth = d.commandWidth;
  widthsAside.shortcutWidth = d.shortcutWidth;
  widthsAside.referenceWidth = d.referenceWidth;
  widthsAside.intervalWidth = d.intervalWidth;
  EXPECT_EQ(widthsAside, Settings{});
  // One width remembered: the others keep their defaults.
  MemorySettings one;
  one.Writer()("FlexGrid", "Interval", "900");
  const Settings kept = prospects::ReadSettings(one.Reader());
  EXPECT_EQ(kept.intervalWidth, 900);
  EXPECT_EQ(kept.commandWidth, 2220);
  EXPECT_EQ(kept.referenceWidth, 5804);
  EXPECT_TRUE(s.askBeforeActivate);
  EXPECT_FALSE(s.askClean);
  EXPECT_EQ(s.gridWidth, 10520);
  EXPECT_EQ(s.gridHeight, 4620);
  EXPECT_TRUE(s.cantIncrease);
  EXPECT_EQ(s.formWidth, 10785);
  EXPECT_EQ(s.formHeight, 6150);
}

TEST(ProspectsSettings, WrittenValuesReadBack) {
  MemorySettings store;
  Settings s;
  s.commandWidth = 3000;
  s.askBeforeActivate = false;
  s.askClean = true;
  s.gridWidth = 40000;  // beyond a 16-bit value
  s.cantIncrease = false;
  s.formWidth = 40500;
  s.formHeight = 9000;
  prospects::WriteSettings(s, store.Writer());
  EXPECT_EQ(store.values["flexgrid\\cantincrease"], "0");
  EXPECT_EQ(store.values["flexgrid\\askclean"], "1");
  EXPECT_EQ(store.values["form\\height"], "9000");
  EXPECT_EQ(prospects::ReadSettings(store.Reader()), s);
  s.cantIncrease = true;
  prospects::WriteSettings(s, store.Writer());
  EXPECT_EQ(store.values["flexgrid\\cantincrease"], "-1");
  EXPECT_TRUE(prospects::ReadSettings(store.Reader()).cantIncrease);
}

TEST(ProspectsSettings, UnreadableValuesTakeTheirDefaults) {
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"FlexGrid", "Command", "wide"},   {"FlexGrid", "Shortcut", "-5"},  {"FlexGrid", "Reference", "0"},
      {"FlexGrid", "Interval", "99999999999"}, {"FlexGrid", "Width", "12.5"}, {"FlexGrid", "AskClean", "maybe"},
      {"FlexGrid", "CantIncrease", ""}, {"Form", "Width", "100"},         // below the smallest window
  };
  MemorySettings store;
  for (const auto& c : cases) store.Writer()(c.section, c.key, c.value);
  EXPECT_EQ(prospects::ReadSettings(store.Reader()), Settings{});
  const prospects::SettingWriter write = store.Writer();
  write("FlexGrid", "CantIncrease", "True");
  write("FlexGrid", "AskBeforeActivate", "0");
  write("FlexGrid", "Height", " 5000 ");
  const Settings s = prospects::ReadSettings(store.Reader());
  EXPECT_TRUE(s.cantIncrease);
  EXPECT_FALSE(s.askBeforeActivate);
  EXPECT_EQ(s.gridHeight, 5000);
}

TEST(ProspectsLayout, GridCentredAndPanelsAtTheBottomRight) {
  const auto l = prospects::LayoutFor(10785, 6150, 10520, 4620);
  EXPECT_EQ(l.grid, (prospects::TwipRect{62, 45, 10520, 4620}));
  EXPECT_EQ(l.cleanPanel, (prospects::TwipRect{8170, 5185, 2415, 465}));
  EXPECT_EQ(l.askPanel, (prospects::TwipRect{8170, 4720, 2415, 465}));
  EXPECT_EQ(l.filterPanel.top, 4720);
  EXPECT_EQ(l.filterPanel.height, 930);
  EXPECT_LT(l.filterPanel.left + l.filterPanel.width, l.askPanel.left);
  EXPECT_GT(l.filterPanel.top, l.grid.top + l.grid.height);
}

TEST(ProspectsLayout, IncreaseStopsAtTheWindowAndDecreaseFreesIt) {
  prospects::GridSize g(8000, 3000, false);
  g.Increase(10785, 6150 - prospects::kIncreaseMargin);
  EXPECT_EQ(g.width(), 9123);
  EXPECT_EQ(g.height(), 3607);
  g.Increase(10785, 6150 - prospects::kIncreaseMargin);  // 10246 x 4214 still fits 10785 x 4930
  EXPECT_EQ(g.width(), 10246);
  g.Increase(10785, 6150 - prospects::kIncreaseMargin);  // 11369 would not fit
  EXPECT_TRUE(g.cantIncrease());
  EXPECT_EQ(g.width(), 10246);
  g.Increase(20000, 20000 - prospects::kIncreaseMargin);  // stays until "Decrease"
  EXPECT_EQ(g.width(), 10246);
  g.Decrease();
  EXPECT_FALSE(g.cantIncrease());
  EXPECT_EQ(g.width(), 9123);
  EXPECT_EQ(g.height(), 3607);
  for (int i = 0; i < 20; ++i) g.Decrease();  // keeps a positive size
  EXPECT_EQ(g.width(), common::kMinGridWidth);
  EXPECT_EQ(g.height(), common::kMinGridHeight);
}

TEST(ProspectsLayout, GridFollowsTheWindowsChange) {
  prospects::GridSize g(10520, 4620, true);
  g.Follow(1500, 300);
  EXPECT_EQ(g.width(), 12020);
  EXPECT_EQ(g.height(), 4920);
  g.Follow(-1500, -300);
  EXPECT_EQ(g.width(), 10520);
  g.Follow(-20000, -20000);
  EXPECT_EQ(g.width(), common::kMinGridWidth);
  EXPECT_TRUE(g.cantIncrease());
}

}  // namespace
