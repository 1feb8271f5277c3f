// Shortcut dispatch under Wine: chords typed with SendInput reach the
// engine's keyboard hook, and the command behind the shortcut is started
// (the probe stands in for Promptor and Kernel).
#include <gtest/gtest.h>

#include <algorithm>

#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

const std::wstring kTwelve(12, L' ');

class EngineDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = temp;
    engine_.host().UseProbeFor(folder_);
    engine_.host().store.SetShortcut("K2", "-17");
    engine_.host().store.SetShortcut("B", "-5");
    engine_.host().store.SetShortcut("M1", "-8");
  }

  void SetOptions(const sentrix::EngineOptions& options) { engine_.host().SetOptions(options); }
  std::vector<std::string> Lookups() { return engine_.host().store.Lookups(); }
  bool WaitForIdle(size_t idles) {
    return harness::WaitFor([&] {
      auto events = engine_.host().Events();
      return static_cast<size_t>(std::count(events.begin(), events.end(), "idle")) >= idles;
    });
  }

  harness::Probe probe_;
  EngineHost engine_;
  std::wstring folder_;
};

TEST_F(EngineDispatch, ChordRunsTheCommandWhicheverModifierGoesUpFirst) {
  const WORD firstUp[] = {VK_LSHIFT, VK_LCONTROL};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(firstUp[i]);
    TypeChord("K2", firstUp[i]);
    ASSERT_TRUE(probe_.WaitForRecords(i + 1));
    EXPECT_EQ(probe_.Records()[i].commandLine, kTwelve + L"-17");
    EXPECT_EQ(probe_.Records()[i].show, SW_HIDE);  // Promptor runs hidden
  }
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"K2", "K2"}));
  ASSERT_TRUE(WaitForIdle(2));
  EXPECT_EQ(engine_.host().Events(), (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
}

TEST_F(EngineDispatch, ChordWithTheSoundOnRunsToo) {
  sentrix::EngineOptions options;
  options.beepOn = true;
  SetOptions(options);
  TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"-17");
  ASSERT_TRUE(WaitForIdle(1));
  EXPECT_EQ(engine_.host().Events(), (std::vector<std::string>{"busy", "idle"}));
}

TEST_F(EngineDispatch, UnknownShortcutStartsNothing) {
  TypeChord("ZZ");
  TypeChord("M1");  // marks the end of what was typed
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"ZZ", "M1"}));
  auto records = probe_.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].commandLine, kTwelve + L"-8");
}

TEST_F(EngineDispatch, RightHandModifiersAndKeypadDigitsAreIgnored) {
  // Right Ctrl and right Shift: no chord at all.
  KeyDown(VK_RCONTROL);
  KeyDown(VK_RSHIFT);
  Press('K');
  Press('2');
  KeyUp(VK_RSHIFT);
  KeyUp(VK_RCONTROL);
  // Keypad digits inside a real chord add nothing: "M" + keypad 5 + "1".
  KeyDown(VK_LCONTROL);
  KeyDown(VK_LSHIFT);
  Press('M');
  Press(VK_NUMPAD5);
  Press('1');
  KeyUp(VK_LSHIFT);
  KeyUp(VK_LCONTROL);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"M1"}));
}

TEST_F(EngineDispatch, EscapeStartsTheChordAfresh) {
  KeyDown(VK_LCONTROL);
  KeyDown(VK_LSHIFT);
  Press('A');
  Press(VK_ESCAPE);
  Press('B');
  KeyUp(VK_LCONTROL);
  KeyUp(VK_LSHIFT);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"-5");
}

TEST_F(EngineDispatch, ModuleKeysPostTheirCommandsOnlyWhenOn) {
  struct Case {
    WORD key;
    int command;
    bool sentrix::EngineOptions::*option;
  } cases[] = {
      {VK_ADD, 32773, &sentrix::EngineOptions::altPlus},
      {VK_SUBTRACT, 32776, &sentrix::EngineOptions::altMinus},
      {VK_DIVIDE, 32777, &sentrix::EngineOptions::altDivide},
      {VK_MULTIPLY, 32782, &sentrix::EngineOptions::altMultiply},
  };
  size_t marks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (bool on : {false, true}) {
      sentrix::EngineOptions options;
      options.*(c.option) = on;
      SetOptions(options);
      const size_t before = engine_.Commands().size();
      KeyDown(VK_LCONTROL);
      KeyDown(VK_LSHIFT);
      Press(c.key);
      KeyUp(VK_LSHIFT);
      KeyUp(VK_LCONTROL);
      TypeChord("M1");  // marks the end of what was typed
      ASSERT_TRUE(probe_.WaitForRecords(++marks));
      auto commands = engine_.Commands();
      ASSERT_EQ(commands.size(), before + (on ? 1 : 0));
      if (on) {
        EXPECT_EQ(commands.back(), c.command);
      }
    }
  }
  // The module-key chords ended with no characters: only the marks were looked up.
  auto lookups = Lookups();
  EXPECT_TRUE(std::all_of(lookups.begin(), lookups.end(), [](const std::string& s) { return s == "M1"; }));
}

std::wstring OwnProgramPath() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, n);
}

TEST_F(EngineDispatch, InsertStartsTheWizardForTheForegroundWindow) {
  sentrix::EngineOptions options;
  options.altInsert = true;
  SetOptions(options);
  KeyWindow target(L"EngineWizardTarget", L"Wizard Target Window");
  ShowWindow(target.hwnd(), SW_SHOW);
  SetForegroundWindow(target.hwnd());
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == target.hwnd(); }));
  KeyDown(VK_LCONTROL);
  KeyDown(VK_LSHIFT);
  Press(VK_INSERT);
  // The engine reads the title of our window: keep answering while it does.
  ASSERT_TRUE(PumpUntil([&] { return probe_.Records().size() >= 1; }));
  KeyUp(VK_LSHIFT);
  KeyUp(VK_LCONTROL);
  auto records = probe_.Records();
  ASSERT_EQ(records.size(), 1u);
  std::wstring expected = L"        " + OwnProgramPath() + L";Wizard Target Window";
  // Paths may differ in letter case between the loader and the process image.
  EXPECT_EQ(CharUpperW(records[0].commandLine.data()), std::wstring(CharUpperW(expected.data())));
  EXPECT_EQ(records[0].folder, folder_);
  // No icon change goes with the wizard's start.
  EXPECT_TRUE(engine_.host().Events().empty());
  EXPECT_TRUE(Lookups().empty());
}

TEST_F(EngineDispatch, InsertDoesNothingWhenItsOptionIsOff) {
  KeyWindow target(L"EngineWizardTarget", L"Wizard Target Window");
  ShowWindow(target.hwnd(), SW_SHOW);
  SetForegroundWindow(target.hwnd());
  KeyDown(VK_LCONTROL);
  KeyDown(VK_LSHIFT);
  Press(VK_INSERT);
  Press('M');
  Press('1');
  KeyUp(VK_LSHIFT);
  KeyUp(VK_LCONTROL);
  ASSERT_TRUE(PumpUntil([&] { return probe_.Records().size() >= 1; }));
  auto records = probe_.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].commandLine, kTwelve + L"-8");
}

TEST_F(EngineDispatch, LeftButtonUpReachesTheHost) {
  INPUT input[2]{};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ASSERT_EQ(SendInput(1, &input[0], sizeof(INPUT)), 1u);
  bool sawDown = false;
  ASSERT_TRUE(harness::WaitFor([&] {
    engine_.OnHostThread([&](sentrix::Engine& e) { sawDown = e.LeftButtonDown(); });
    return sawDown;
  }));
  ASSERT_EQ(SendInput(1, &input[1], sizeof(INPUT)), 1u);
  ASSERT_TRUE(harness::WaitFor([&] {
    auto events = engine_.host().Events();
    return std::find(events.begin(), events.end(), "left-up") != events.end();
  }));
  engine_.OnHostThread([&](sentrix::Engine& e) { sawDown = e.LeftButtonDown(); });
  EXPECT_FALSE(sawDown);
}

TEST_F(EngineDispatch, MouseMoveIsKeptForTheDropBar) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input.mi.dx = 65535 / 4;
  input.mi.dy = 65535 / 2;
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
  POINT expected{};
  ASSERT_TRUE(harness::WaitFor([&] {
    GetCursorPos(&expected);
    POINT seen{};
    engine_.OnHostThread([&](sentrix::Engine& e) { seen = e.CursorPosition(); });
    return seen.x == expected.x && seen.y == expected.y && seen.x > 0;
  }));
}

}  // namespace
}  // namespace enginetest
