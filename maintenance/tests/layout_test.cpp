#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "common/column_widths.h"
#include "maintenance/core/layout.h"

using namespace maintenance;
using common::kMinGridHeight;
using common::kMinGridWidth;

namespace {

// The settings store as a map of "section/key" (keys compared as written).
struct Settings {
  std::map<std::string, std::string> values;
  SettingReader Reader() {
    return [this](std::string_view section, std::string_view key, std::string_view fallback) {
      auto it = values.find(std::string(section) + "/" + std::string(key));
      return it == values.end() ? std::string(fallback) : it->second;
    };
  }
  SettingWriter Writer() {
    return [this](std::string_view section, std::string_view key, std::string_view value) {
      values[std::string(section) + "/" + std::string(key)] = std::string(value);
    };
  }
};

bool Inside(const TwipRect& inner, int width, int height) {
  return inner.left >= 0 && inner.top >= 0 && inner.left + inner.width <= width && inner.top + inner.height <= height;
}

bool Apart(const TwipRect& a, const TwipRect& b) {
  return a.left + a.width <= b.left || b.left + b.width <= a.left || a.top + a.height <= b.top ||
         b.top + b.height <= a.top;
}

}  // namespace

TEST(Settings, NothingStoredGivesTheDefaults) {
  Settings store;
  const GridSettings g = ReadGridSettings(store.Reader());
  EXPECT_EQ(g.formWidth, 10665);
  EXPECT_EQ(g.formHeight, 6300);
  EXPECT_EQ(g.gridWidth, 10395);
  EXPECT_TRUE(g.askBeforeDelete);
  EXPECT_FALSE(g.cantIncrease);
  const BatchSettings b = ReadBatchSettings(store.Reader());
  EXPECT_EQ(b.formHeight, 4140);
  EXPECT_EQ(b.gridWidth, 10000);
}

// The default column widths (5025, 2745, 2310, 2310 and 5790, 3569, 5790)
// are wider than their grids: on a first start every column is in sight,
// the widths keep their proportions. Remembered widths are kept as they are.
TEST(Settings, FirstStartColumnsFitTheGrid) {
  Settings store;
  const GridSettings g = ReadGridSettings(store.Reader());
  const GridSettings d;
  const int room = d.gridWidth - common::kGridChromeTwips;
  const int sum = g.commandWidth + g.shortcutWidth + g.dateWidth + g.referentWidth;
  EXPECT_LE(sum, room);
  EXPECT_GE(sum, room - 4);  // no more than rounding lost
  const int defaults = d.commandWidth + d.shortcutWidth + d.dateWidth + d.referentWidth;
  EXPECT_NEAR(g.commandWidth, static_cast<double>(d.commandWidth) * room / defaults, 1.0);
  EXPECT_EQ(g.dateWidth, g.referentWidth);
  EXPECT_LT(g.commandWidth, d.commandWidth);

  const BatchSettings b = ReadBatchSettings(store.Reader());
  const BatchSettings bd;
  EXPECT_LE(b.commandWidth + b.shortcutWidth + b.referenceWidth, bd.gridWidth - common::kGridChromeTwips);
  EXPECT_EQ(b.commandWidth, b.referenceWidth);
  EXPECT_GT(b.commandWidth, b.shortcutWidth);

  // One remembered width: the others are their defaults, not narrowed.
  Settings some;
  some.values["FlexGrid/Shortcut"] = "1000";
  const GridSettings kept = ReadGridSettings(some.Reader());
  EXPECT_EQ(kept.shortcutWidth, 1000);
  EXPECT_EQ(kept.commandWidth, d.commandWidth);
  EXPECT_EQ(kept.referentWidth, d.referentWidth);
  // A grid wide enough for the defaults leaves them as they are.
  Settings wide;
  wide.values["FlexGrid/Width"] = "20000";
  EXPECT_EQ(ReadGridSettings(wide.Reader()).commandWidth, d.commandWidth);
}

TEST(Settings, WrittenValuesAreReadBackUnderTheirKeys) {
  Settings store;
  GridSettings g;
  g.commandWidth = 4000;
  g.askBeforeDelete = false;
  g.maximized = true;
  g.gridWidth = 12000;
  g.cantIncrease = true;
  g.formHeight = 7000;
  WriteGridSettings(g, store.Writer());
  EXPECT_EQ(ReadGridSettings(store.Reader()), g);
  EXPECT_EQ(store.values.at("FlexGrid/AskBeforeDel"), "0");
  EXPECT_EQ(store.values.at("FlexGrid/IsMaximized"), "True");
  EXPECT_EQ(store.values.at("FlexGrid/CantIncrease"), "True");
  EXPECT_EQ(store.values.at("Form/height"), "7000");
  EXPECT_EQ(store.values.at("FlexGrid/Date"), "2310");

  Settings batch;
  BatchSettings b;
  b.referenceWidth = 3000;
  b.cantIncrease = true;
  WriteBatchSettings(b, batch.Writer());
  EXPECT_EQ(ReadBatchSettings(batch.Reader()), b);
  EXPECT_EQ(batch.values.at("FlexGrid/ReferenceTo"), "3000");
}

TEST(Settings, UnreadableValuesTakeTheirDefaults) {
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"FlexGrid/Command", "wide"}, {"FlexGrid/Command", "-5"},      {"FlexGrid/Command", "0"},
      {"FlexGrid/Command", "99999999"}, {"FlexGrid/Command", "12.5"}, {"FlexGrid/AskBeforeDel", "maybe"},
      {"FlexGrid/IsMaximized", ""}, {"Form/Width", "1e4"},
  };
  const GridSettings firstStart = ReadGridSettings(Settings{}.Reader());
  for (const auto& c : cases) {
    Settings store;
    store.values[c.key] = c.value;
    // A width that is there but cannot be read counts as remembered.
    const bool width = std::string_view(c.key) == "FlexGrid/Command";
    EXPECT_EQ(ReadGridSettings(store.Reader()), width ? GridSettings{} : firstStart) << c.key << " = " << c.value;
  }
  const struct {
    const char* value;
    bool on;
  } flags[] = {{"True", true}, {"true", true}, {"-1", true}, {"1", true}, {"False", false}, {"0", false}};
  for (const auto& f : flags) {
    Settings store;
    store.values["FlexGrid/IsMaximized"] = f.value;
    EXPECT_EQ(ReadGridSettings(store.Reader()).maximized, f.on) << f.value;
  }
}

TEST(GridSize, IncreaseStopsAtTheRoomUntilDecrease) {
  GridSize g(10000, 4000, false);
  g.Increase(12000, 5000);
  EXPECT_EQ(g.width(), 11123);
  EXPECT_EQ(g.height(), 4607);
  EXPECT_FALSE(g.cantIncrease());
  g.Increase(12000, 5000);  // 12246 would not fit
  EXPECT_EQ(g.width(), 11123);
  EXPECT_TRUE(g.cantIncrease());
  g.Increase(100000, 100000);  // does nothing while it cannot grow
  EXPECT_EQ(g.width(), 11123);
  g.Decrease();
  EXPECT_EQ(g.width(), 10000);
  EXPECT_EQ(g.height(), 4000);
  EXPECT_FALSE(g.cantIncrease());
  g.Increase(100000, 100000);
  EXPECT_EQ(g.width(), 11123);
}

TEST(GridSize, DecreaseAndAShrinkingWindowStopAtTheMinimum) {
  GridSize g(3000, 1500, true);
  g.Decrease();
  EXPECT_EQ(g.width(), kMinGridWidth);
  EXPECT_EQ(g.height(), kMinGridHeight);
  for (int i = 0; i < 100; ++i) g.Decrease();
  EXPECT_EQ(g.width(), kMinGridWidth);
  EXPECT_EQ(g.height(), kMinGridHeight);
  g.Follow(-100000, -100000);
  EXPECT_EQ(g.width(), kMinGridWidth);
  g.Follow(500, 300);
  EXPECT_EQ(g.width(), kMinGridWidth + 500);
  EXPECT_EQ(g.height(), kMinGridHeight + 300);
  EXPECT_EQ(GridSize(1, 1, false).width(), kMinGridWidth) << "a stored size below the minimum";
}

TEST(Layout, TheGridFormsPartsLieInsideTheWindowAndApart) {
  for (const auto& [w, h] : {std::pair{10425, 5800}, std::pair{20000, 12000}, std::pair{10425, 4000}}) {
    const GridSize grid(10395, 4490, false);
    const GridFormLayout l = LayoutGridForm(w, h, grid);
    for (const TwipRect& r : {l.grid, l.actionPanel, l.confirmPanel, l.filterPanel})
      EXPECT_TRUE(Inside(r, w, h)) << w << " x " << h;
    EXPECT_TRUE(Apart(l.grid, l.actionPanel));
    EXPECT_TRUE(Apart(l.grid, l.confirmPanel));
    EXPECT_TRUE(Apart(l.grid, l.filterPanel));
    EXPECT_TRUE(Apart(l.actionPanel, l.confirmPanel));
    EXPECT_TRUE(Apart(l.actionPanel, l.filterPanel));
    EXPECT_EQ(l.actionPanel.top, l.confirmPanel.top);
    for (const TwipRect& b : l.buttons) EXPECT_TRUE(Inside(b, l.actionPanel.width, l.actionPanel.height));
    for (const TwipRect& r : {l.commandLabel, l.commandBox, l.shortcutLabel, l.shortcutBox})
      EXPECT_TRUE(Inside(r, l.filterPanel.width, l.filterPanel.height));
    EXPECT_TRUE(Apart(l.commandBox, l.shortcutLabel));
    // Centred in its room, at its own size where the room allows.
    EXPECT_EQ(l.grid.width, std::min(10395, l.gridRoom.width));
    EXPECT_LE(std::abs((l.grid.left - l.gridRoom.left) - (l.gridRoom.left + l.gridRoom.width - l.grid.left - l.grid.width)), 1);
  }
}

TEST(Layout, TheBatchGridIsCentredWithinTheWindow) {
  TwipRect room;
  const TwipRect r = LayoutBatchGrid(12000, 5000, GridSize(10000, 3590, false), &room);
  EXPECT_EQ(r.width, 10000);
  EXPECT_EQ(r.height, 3590);
  EXPECT_EQ(r.left - room.left, room.left + room.width - r.left - r.width);
  const TwipRect small = LayoutBatchGrid(5000, 3000, GridSize(10000, 3590, false));
  EXPECT_TRUE(Inside(small, 5000, 3000));
}
