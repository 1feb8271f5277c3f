// The whole learning loop with the real programs: Sentrix samples a
// window-owning program over several of its four-minute ticks and records
// it with its thirty-minute flush (both driven by its timers), Prospects
// lists it with its count, its activation with a shortcut makes a command,
// and the Ctrl+Shift shortcut typed anywhere runs it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/win32/text.h"
#include "prospects/resource.h"
#include "prospects/tests/prospects_process.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace harness;
using namespace prospectstest;

constexpr UINT_PTR kSampleTimer = 12, kFlushTimer = 13;

// Sentrix's options for the run: no Quick Tips, no sound, no module keys.
void SetSentrixOptions() {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const struct {
    const wchar_t* name;
    DWORD value;
  } values[] = {{L"hasRegSuccess", 1}, {L"BeepOn", 0},   {L"DragDrop", 0},   {L"AltInsert", 0},
                {L"AltPlus", 0},       {L"AltMinus", 0}, {L"AltDivide", 0}, {L"AltMultiply", 0}};
  for (const auto& v : values)
    RegSetValueExW(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), sizeof v.value);
  RegCloseKey(key);
}

struct FindClass {
  DWORD processId;
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK FindWindowOfClass(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindClass*>(param);
  wchar_t cls[64];
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == find->processId && GetClassNameW(window, cls, 64) && std::wstring(cls) == find->cls) {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForClass(const Process& process, const wchar_t* cls) {
  FindClass find{process.id(), cls, nullptr};
  WaitFor([&] {
    EnumWindows(&FindWindowOfClass, reinterpret_cast<LPARAM>(&find));
    return find.found != nullptr || !process.Running();
  }, 30s);
  return find.found;
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Left Ctrl and left Shift held, the keys pressed, then both released.
void TypeChord(const std::string& keys) {
  std::vector<INPUT> events{Key(VK_LCONTROL, false), Key(VK_LSHIFT, false)};
  for (char c : keys) {
    events.push_back(Key(static_cast<WORD>(c), false));
    events.push_back(Key(static_cast<WORD>(c), true));
  }
  events.push_back(Key(VK_LSHIFT, true));
  events.push_back(Key(VK_LCONTROL, true));
  for (INPUT& e : events) {
    SendInput(1, &e, sizeof(INPUT));
    Sleep(20);  // pacing of a typist; the hook sees each key in turn
  }
}

std::optional<int64_t> IntervalOf(TestInstall& install, const std::string& text) {
  install.Reopen();
  return install.db().QueryInt("SELECT interval FROM Commands WHERE userCommand = ? AND type = 2", text);
}

class LearningLoop : public ::testing::Test {
 protected:
  void TearDown() override {
    if (sentrixWindow_ && IsWindow(sentrixWindow_))
      SendMessageTimeoutW(sentrixWindow_, WM_DESTROY, 0, 0, SMTO_NORMAL, 10000, nullptr);
    if (sentrix_.valid()) sentrix_.Wait(10s);
  }

  Probe probe_;
  TestInstall install_{{L"prospects.exe", L"tallyport.dll", L"promptor.exe", L"Storelink.dll", L"sentrix.exe"}};
  Process sentrix_;
  HWND sentrixWindow_ = nullptr;
};

TEST_F(LearningLoop, ASampledProgramBecomesACommandThatItsShortcutRuns) {
  install_.Copy(L"window_probe.exe");
  Process tool = install_.Run(L"window_probe.exe", L"window_probe.exe");
  ASSERT_NE(WaitForClass(tool, L"OrvaneWindowProbe"), nullptr);
  ASSERT_TRUE(probe_.WaitForRecords(1));

  // Sentrix, once its start-up is over: the schedule that passed while it
  // was not running has been moved on, after the hooks are in place.
  SetSentrixOptions();
  const int64_t passed = install_.AddCommand("passed while not running", 0, "C:\\none.exe");
  install_.db().Run("UPDATE Commands SET firstdate = '2001-01-01 10:00:00', interval = 0 WHERE IdCommand = ?",
                    passed);
  sentrix_ = install_.Run(L"sentrix.exe", L"");
  sentrixWindow_ = WaitForClass(sentrix_, L"sentrix");
  ASSERT_NE(sentrixWindow_, nullptr);
  ASSERT_TRUE(WaitFor([&] {
    install_.Reopen();
    return !install_.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", passed).has_value();
  }));

  // Three samples, each recorded by a flush: the sample runs on a thread of
  // Sentrix's own, so the flush is repeated until it carries the sample.
  int64_t recorded = 0;
  for (int tick = 0; tick < 3; ++tick) {
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(sentrixWindow_, WM_TIMER, kSampleTimer, 0, SMTO_NORMAL, 20000, &result));
    ASSERT_TRUE(WaitFor([&] {
      SendMessageTimeoutW(sentrixWindow_, WM_TIMER, kFlushTimer, 0, SMTO_NORMAL, 20000, &result);
      const int64_t now = IntervalOf(install_, "window_probe").value_or(0);
      if (now <= recorded) return false;
      recorded = now;
      return true;
    }, 20s, 200ms)) << "tick " << tick;
  }
  tool.Kill();

  // Prospects lists it with the count the store holds.
  ProspectsProcess prospects(install_);
  ASSERT_TRUE(prospects.ok());
  int row = -1;
  ASSERT_TRUE(WaitFor([&] {
    const auto commands = prospects.Column(1);
    for (size_t i = 0; i < commands.size(); ++i)
      if (commands[i] == L"window_probe") row = static_cast<int>(i);
    return row >= 0;
  }));
  EXPECT_EQ(prospects.Rows()[static_cast<size_t>(row)][4], std::to_wstring(recorded));
  EXPECT_GE(recorded, 3);
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryText("SELECT mainObject FROM Commands WHERE userCommand = 'window_probe'"),
            std::optional<std::string>(common::Narrow(install_.Path(L"window_probe.exe"))));

  // Given a shortcut and activated, it is a command.
  prospects.SelectOnly(row);
  ASSERT_TRUE(prospects.EditCell(2, L"w7"));
  ASSERT_TRUE(WaitFor([&] { return prospects.Rows()[static_cast<size_t>(row)][2] == L"W7"; }));
  prospects.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  prospects.Click(IDC_ACTIVATE);
  ASSERT_TRUE(WaitFor([&] {
    install_.Reopen();
    return install_.db().QueryInt("SELECT type FROM Commands WHERE userCommand = 'window_probe'") ==
           std::optional<int64_t>(0);
  }));
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM WordGroups W JOIN Commands C ON C.IdCommand = W.IdCommand "
                                   "WHERE C.userCommand = 'window_probe'"),
            std::optional<int64_t>(1));
  PostMessageW(prospects.window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(prospects.Ended());

  // The shortcut, typed anywhere, runs it through Promptor.
  TypeChord("W7");
  ASSERT_TRUE(probe_.WaitForRecords(2, 30s));
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Log WHERE userCommand = 'window_probe'"),
            std::optional<int64_t>(1));
}

}  // namespace
