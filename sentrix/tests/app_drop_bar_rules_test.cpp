#include <gtest/gtest.h>

#include <string>

#include "sentrix/app/core/drop_bar_rules.h"

using sentrix::BarRect;
using sentrix::Placement;
using sentrix::PlacementInput;
using sentrix::TaskbarEdge;
using sentrix::TaskbarState;

namespace {

std::string Show(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(DropBarCommandLine, TwelveBlanksAndTheFileBareOnlyForExactExe) {
  const std::wstring twelve(12, L' ');
  const std::wstring longPath = L"C:\\" + std::wstring(400, L'd') + L"\\report.txt";
  struct Case {
    std::wstring path, line;
  } cases[] = {
      {L"C:\\Tools\\calc.exe", twelve + L"C:\\Tools\\calc.exe"},
      {L"C:\\TOOLS\\CALC.EXE", twelve + L"C:\\TOOLS\\CALC.EXE"},
      {L"C:\\Setup\\Setup.Exe", twelve + L"\"C:\\Setup\\Setup.Exe\""},
      {L"C:\\My Files\\plan.doc", twelve + L"\"C:\\My Files\\plan.doc\""},
      {L"C:\\Data", twelve + L"\"C:\\Data\""},
      {L"C:\\", twelve + L"\"C:\\\""},
      {L"ex", twelve + L"\"ex\""},
      // Nothing is cut, however long.
      {longPath, twelve + L"\"" + longPath + L"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(sentrix::DroppedFileCommandLine(c.path), c.line) << Show(c.path);
}

TEST(DropBarTrigger, OnlyAtOrPastTheBottomOfThePointersMonitor) {
  const BarRect first{0, 0, 1280, 1024}, below{0, 1024, 1280, 2048};
  EXPECT_FALSE(sentrix::PushedAgainstBottom(1022, first));
  EXPECT_FALSE(sentrix::PushedAgainstBottom(1023, first)) << "the last row is reached by any move down";
  EXPECT_TRUE(sentrix::PushedAgainstBottom(1024, first));
  EXPECT_TRUE(sentrix::PushedAgainstBottom(1100, first));
  EXPECT_FALSE(sentrix::PushedAgainstBottom(1500, below));
  EXPECT_TRUE(sentrix::PushedAgainstBottom(2048, below));
}

TEST(DropBarPlacement, RestsAboveTheTaskbarBesideThePointerInsideTheWorkArea) {
  const BarRect screen{0, 0, 1280, 1024};
  const BarRect work{0, 0, 1280, 984};  // a bottom taskbar 40 pixels high
  const TaskbarState bottom{TaskbarEdge::kBottom, false, {0, 984, 1280, 1024}};
  const TaskbarState none{};
  const TaskbarState left{TaskbarEdge::kLeft, false, {0, 0, 60, 1024}};
  // Auto-hidden: 2 pixels show until it slides in.
  const TaskbarState hidden{TaskbarEdge::kBottom, true, {0, 1022, 1280, 1062}};
  const TaskbarState slidIn{TaskbarEdge::kBottom, true, {0, 984, 1280, 1024}};
  const BarRect right{1280, 0, 2560, 1024};
  struct Case {
    const char* what;
    PlacementInput in;
    Placement out;
  } cases[] = {
      {"right edge at the pointer, on the taskbar", {600, 50, 36, screen, work, bottom, 0}, {false, 550, 948}},
      {"the pointer at the left edge", {20, 50, 36, screen, work, bottom, 0}, {false, 0, 948}},
      {"the pointer past the right edge", {1400, 50, 36, screen, work, bottom, 0}, {false, 1230, 948}},
      // No taskbar known (Wine gives an empty rectangle): the work area's bottom.
      {"no taskbar", {600, 50, 36, screen, screen, none, 0}, {false, 550, 988}},
      {"a taskbar on the left", {600, 50, 36, screen, {60, 0, 1280, 1024}, left, 0}, {false, 550, 988}},
      {"a bar left of the work area", {80, 50, 36, screen, {60, 0, 1280, 1024}, left, 0}, {false, 60, 988}},
      // An auto-hidden taskbar is waited for, then the bar rests on it.
      {"auto-hidden, not in yet", {600, 50, 36, screen, screen, hidden, 0}, {true, 0, 0}},
      {"auto-hidden, still waited for", {600, 50, 36, screen, screen, hidden, 29}, {true, 0, 0}},
      {"auto-hidden, slid in", {600, 50, 36, screen, screen, slidIn, 7}, {false, 550, 948}},
      {"auto-hidden, never came", {600, 50, 36, screen, screen, hidden, 30}, {false, 550, 958}},
      // The taskbar of another monitor does not move this monitor's bar.
      {"the other monitor's taskbar", {1900, 50, 36, right, right, bottom, 0}, {false, 1850, 988}},
      // A bar larger than the work area keeps its top left inside.
      {"a tiny work area", {600, 50, 36, screen, {100, 100, 130, 120}, none, 0}, {false, 100, 100}},
  };
  for (const Case& c : cases) {
    const Placement p = sentrix::PlaceDropBar(c.in);
    EXPECT_EQ(p.wait, c.out.wait) << c.what;
    if (!c.out.wait) {
      EXPECT_EQ(p.x, c.out.x) << c.what;
      EXPECT_EQ(p.y, c.out.y) << c.what;
    }
  }
}

TEST(DropBarPlacement, AnyPlacedBarLiesWhollyInsideTheWorkArea) {
  const BarRect screen{0, 0, 1280, 1024};
  const TaskbarState states[] = {{}, {TaskbarEdge::kBottom, false, {0, 984, 1280, 1024}},
                                 {TaskbarEdge::kBottom, true, {0, 1022, 1280, 1062}},
                                 {TaskbarEdge::kTop, false, {0, 0, 1280, 40}}};
  const BarRect works[] = {screen, {0, 0, 1280, 984}, {0, 40, 1280, 1024}};
  for (const TaskbarState& taskbar : states)
    for (const BarRect& work : works)
      for (int32_t x : {-500, 0, 49, 50, 640, 1279, 1280, 5000}) {
        const Placement p = sentrix::PlaceDropBar({x, 50, 36, screen, work, taskbar, sentrix::kPlacementTicks});
        ASSERT_FALSE(p.wait);
        EXPECT_GE(p.x, work.left) << x;
        EXPECT_LE(p.x + 50, work.right) << x;
        EXPECT_GE(p.y, work.top) << x;
        EXPECT_LE(p.y + 36, work.bottom) << x;
      }
}
