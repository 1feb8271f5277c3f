// prospects.exe started from a test install, driven as a user would: the
// grid's rows and order, the filter and the header toggles, cell edits and
// their refusals, activation (and the prompt running what it made),
// Activate and Parametrize starting Kernel, Hide and Unhide, "Delete all on
// exit", reload requests, F5, the wheel's keys and a second start.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/dpi.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "prospects/core/layout.h"
#include "prospects/resource.h"
#include "prospects/tests/prospects_process.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace harness;
using namespace prospectstest;
using Texts = std::vector<std::wstring>;

constexpr int kCommand = 1, kShortcut = 2;
const std::wstring kTwelve(12, L' ');

int64_t AddRow(TestInstall& install, const std::string& text, int type, int64_t count,
               const std::string& path = "", const char* shortcut = nullptr) {
  const int64_t id = install.AddCommand(text, 0, path.empty() ? "c:\\apps\\" + text + ".exe" : path, type);
  install.db().Run("UPDATE Commands SET interval = ?, shortcut = ? WHERE IdCommand = ?", count,
                   shortcut ? std::optional<std::string>(shortcut) : std::nullopt, id);
  return id;
}

std::optional<int64_t> TypeOf(TestInstall& install, int64_t id) {
  install.Reopen();
  return install.db().QueryInt("SELECT type FROM Commands WHERE IdCommand = ?", id);
}

std::optional<std::string> ShortcutOf(TestInstall& install, int64_t id) {
  install.Reopen();
  return install.db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id);
}

int64_t PositionsOf(TestInstall& install, int64_t id) {
  install.Reopen();
  return install.db().QueryInt("SELECT COUNT(*) FROM WordGroups WHERE IdCommand = ?", id).value_or(-1);
}

class ProspectsEndToEnd : public ::testing::Test {
 protected:
  TestInstall install_{{L"prospects.exe", L"tallyport.dll"}};
};

TEST_F(ProspectsEndToEnd, ListsOnlyTheProspectsBusiestFirst) {
  const int64_t notepad = AddRow(install_, "notepad", 2, 12, "c:\\windows\\notepad.exe");
  const int64_t mailer = AddRow(install_, "mailer", 2, 40, "c:\\apps\\mailer.exe", "M1");
  AddRow(install_, "hotmail", 2, 3);
  AddRow(install_, "calc", 2, 12);
  AddRow(install_, "hidden one", 3, 99);
  AddRow(install_, "open mail", 0, 500);
  AddRow(install_, "Orvane Maintenance", 4, 0);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"mailer", L"notepad", L"calc", L"hotmail"}));
  const auto rows = p.Rows();
  EXPECT_EQ(rows[0], (Texts{std::to_wstring(mailer), L"mailer", L"M1", L"c:\\apps\\mailer.exe", L"40"}));
  EXPECT_EQ(rows[1], (Texts{std::to_wstring(notepad), L"notepad", L"", L"c:\\windows\\notepad.exe", L"12"}));
  // The first row is current; nothing is selected.
  EXPECT_EQ(p.CurrentIndex(), 0);
  EXPECT_FALSE(p.IsSelected(0));
}

TEST_F(ProspectsEndToEnd, TheFilterListsTheProspectsWhoseTextContainsIt) {
  AddRow(install_, "mailer", 2, 40);
  AddRow(install_, "notepad", 2, 12);
  AddRow(install_, "HotMail", 2, 3);
  AddRow(install_, "hidden mail", 3, 99);
  AddRow(install_, "open mail", 0, 0);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"mailer", L"notepad", L"HotMail"}));
  const struct {
    const wchar_t* filter;
    Texts listed;
  } cases[] = {
      {L"mail", {L"mailer", L"HotMail"}},
      {L"MAIL", {L"mailer", L"HotMail"}},
      {L"o*a", {L"notepad", L"HotMail"}},
      {L"it's", {}},
      {L"", {L"mailer", L"notepad", L"HotMail"}},
  };
  for (const auto& c : cases) {
    p.SetFilter(c.filter);
    EXPECT_TRUE(p.WaitForCommands(c.listed)) << common::Narrow(c.filter);
  }
}

TEST_F(ProspectsEndToEnd, HeaderClicksSortAscendingThenDescending) {
  AddRow(install_, "beta", 2, 5, "c:\\b.exe", "B2");
  AddRow(install_, "alpha", 2, 9, "c:\\c.exe", "C3");
  AddRow(install_, "gamma", 2, 1, "c:\\a.exe", "A1");
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"alpha", L"beta", L"gamma"}));
  const struct {
    int column;
    Texts listed;
  } clicks[] = {
      {kShortcut, {L"gamma", L"beta", L"alpha"}},    // first click: ascending
      {kShortcut, {L"alpha", L"beta", L"gamma"}},    // second: descending
      {kCommand, {L"alpha", L"beta", L"gamma"}},     // another column: ascending
      {kCommand, {L"gamma", L"beta", L"alpha"}},
      {3, {L"gamma", L"beta", L"alpha"}},            // Referent To
      {4, {L"gamma", L"beta", L"alpha"}},            // Times captured, ascending
      {4, {L"alpha", L"beta", L"gamma"}},
  };
  for (const auto& c : clicks) {
    p.ClickHeader(c.column);
    EXPECT_TRUE(p.WaitForCommands(c.listed)) << c.column;
  }
  // The Id column's header sorts nothing: the next click is still seen.
  p.ClickHeader(0);
  p.ClickHeader(kShortcut);
  EXPECT_TRUE(p.WaitForCommands({L"gamma", L"beta", L"alpha"}));
}

TEST_F(ProspectsEndToEnd, AnEditedShortcutIsActivatedIndexedAndThePromptRunsIt) {
  install_.Copy(L"promptor.exe");
  Probe probe;
  AddRow(install_, "busier", 2, 50);
  const int64_t id = AddRow(install_, "probe tool", 2, 7, common::Narrow(Probe::ProgramPath()));
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"busier", L"probe tool"}));
  p.SelectOnly(1);
  ASSERT_TRUE(p.EditCell(kShortcut, L"k2"));
  ASSERT_TRUE(WaitFor([&] { return ShortcutOf(install_, id) == std::optional<std::string>("K2"); }));
  EXPECT_TRUE(WaitFor([&] { return p.Rows()[1][kShortcut] == L"K2"; }));
  EXPECT_EQ(p.Editor(), nullptr);

  p.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  p.Click(IDC_ACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return TypeOf(install_, id) == std::optional<int64_t>(0); }));
  EXPECT_EQ(install_.db().QueryInt("SELECT interval FROM Commands WHERE IdCommand = ?", id), std::optional<int64_t>(0));
  EXPECT_EQ(ShortcutOf(install_, id), std::optional<std::string>("K2"));
  EXPECT_EQ(PositionsOf(install_, id), 2);
  EXPECT_TRUE(p.WaitForCommands({L"busier"}));

  // The prompt completes the new command's words and runs it.
  EXPECT_EQ(CompleteInPrompt(install_, L"probe t", L"probe tool "), "");
  ASSERT_TRUE(probe.WaitForRecords(1));
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Log WHERE userCommand = 'probe tool'"),
            std::optional<int64_t>(1));
}

TEST_F(ProspectsEndToEnd, InvalidAndTakenShortcutsAreRefused) {
  AddRow(install_, "open mail", 0, 0, "", "Z1");
  const int64_t id = AddRow(install_, "notepad", 2, 7);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"notepad"}));
  p.SelectOnly(0);
  ASSERT_TRUE(p.EditCell(kShortcut, L"K-2"));
  EXPECT_EQ(p.Answer(L"Orvane", IDOK), L"Already used value or invalid character(s)");
  // The editor stays open with the text for correction.
  HWND editor = p.Editor();
  ASSERT_NE(editor, nullptr);
  std::wstring typed(64, L'\0');
  typed.resize(static_cast<size_t>(SendMessageW(editor, WM_GETTEXT, typed.size(), reinterpret_cast<LPARAM>(typed.data()))));
  EXPECT_EQ(typed, L"K-2");
  // Another command holds Z1.
  SendMessageW(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"z1"));
  p.PostKey(editor, VK_RETURN);
  EXPECT_EQ(p.Answer(L"Orvane", IDOK), L"Already used value or invalid character(s)");
  EXPECT_FALSE(ShortcutOf(install_, id));
  // Esc drops the edit; the cell is as it was.
  p.PostKey(p.Editor(), VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return p.Editor() == nullptr; }));
  EXPECT_EQ(p.Rows()[0][kShortcut], L"");
  EXPECT_TRUE(p.process().Running());
  // The Id cell takes no editor: F2 there opens none, so the next edit is the Command cell's.
  for (int i = 0; i < 5; ++i) p.PostKey(p.list(), VK_LEFT);
  p.PostKey(p.list(), VK_F2);
  ASSERT_TRUE(p.EditCell(kCommand, L"note pad"));
  ASSERT_TRUE(WaitFor([&] {
    install_.Reopen();
    return install_.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id) ==
           std::optional<std::string>("note pad");
  }));
}

TEST_F(ProspectsEndToEnd, ActivateWithNothingSelectedTakesTheCurrentRow) {
  const int64_t first = AddRow(install_, "first", 2, 30);
  const int64_t second = AddRow(install_, "second", 2, 20);
  const int64_t third = AddRow(install_, "third", 2, 10);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"first", L"second", L"third"}));
  p.FocusOnly(1);
  p.Click(IDC_ACTIVATE);
  EXPECT_EQ(p.Answer(L"Confirmation", IDYES), L"Continue with activation ?");
  ASSERT_TRUE(WaitFor([&] { return TypeOf(install_, second) == std::optional<int64_t>(0); }));
  EXPECT_TRUE(p.WaitForCommands({L"first", L"third"}));
  EXPECT_EQ(TypeOf(install_, first), std::optional<int64_t>(2));
  EXPECT_EQ(TypeOf(install_, third), std::optional<int64_t>(2));
  EXPECT_EQ(PositionsOf(install_, second), 1);
  // Answered No, nothing is activated; the next action shows the box was handled.
  p.FocusOnly(0);
  p.Click(IDC_ACTIVATE);
  EXPECT_EQ(p.Answer(L"Confirmation", IDNO), L"Continue with activation ?");
  p.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  p.FocusOnly(1);
  p.Click(IDC_ACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return TypeOf(install_, third) == std::optional<int64_t>(0); }));
  EXPECT_EQ(TypeOf(install_, first), std::optional<int64_t>(2));
}

TEST_F(ProspectsEndToEnd, ActivateAndParametrizeStartsKernelForEachRowWithoutIndex) {
  Probe probe;
  install_.Copy(L"probe.exe");
  ASSERT_TRUE(MoveFileExW(install_.Path(L"probe.exe").c_str(), install_.Path(L"kernel.exe").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  StandIn kernel(L"Orvane Kernel", true);
  StandIn maintenance(L"Orvane Maintenance");
  const int64_t a = AddRow(install_, "first tool", 2, 30);
  AddRow(install_, "stays", 2, 20);
  const int64_t c = AddRow(install_, "third tool", 2, 10);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"first tool", L"stays", L"third tool"}));
  p.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  p.SelectOnly(2);
  p.AddToSelection(0);
  p.Click(IDC_ACTIVATE_PARAMETRIZE);
  ASSERT_TRUE(probe.WaitForRecords(2));
  const auto records = probe.Records();
  ASSERT_EQ(records.size(), 2u);
  // In the order of the selection, in the programs' folder.
  EXPECT_EQ(records[0].commandLine, kTwelve + L"P=" + std::to_wstring(c));
  EXPECT_EQ(records[1].commandLine, kTwelve + L"P=" + std::to_wstring(a));
  EXPECT_EQ(records[0].folder, install_.folder() + L"\\");
  EXPECT_EQ(TypeOf(install_, a), std::optional<int64_t>(0));
  EXPECT_EQ(TypeOf(install_, c), std::optional<int64_t>(0));
  EXPECT_EQ(PositionsOf(install_, a) + PositionsOf(install_, c), 0);
  EXPECT_TRUE(p.WaitForCommands({L"stays"}));
  // Maintenance is asked to reload; Kernel's tree, asked before it if at all, is not.
  ASSERT_TRUE(PumpUntil([&] { return !maintenance.Keys().empty(); }));
  EXPECT_EQ(maintenance.Keys()[0].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(maintenance.Keys()[0].key, static_cast<WPARAM>(VK_F5));
  EXPECT_TRUE(kernel.Keys().empty());
}

TEST_F(ProspectsEndToEnd, HideThenUnhide) {
  const int64_t one = AddRow(install_, "one", 2, 30);
  const int64_t two = AddRow(install_, "two", 2, 20);
  const int64_t three = AddRow(install_, "three", 2, 10);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"one", L"two", L"three"}));
  p.SelectOnly(1);
  p.Click(IDC_HIDE);
  ASSERT_TRUE(p.WaitForCommands({L"one", L"three"}));
  EXPECT_EQ(TypeOf(install_, two), std::optional<int64_t>(3));
  // The Delete key typed in the filter box edits the box; in the grid it hides.
  p.SetFilter(L"x");
  ASSERT_TRUE(p.WaitForCommands({}));
  p.PostKey(p.Control(IDC_FILTER), VK_HOME);
  p.PostKey(p.Control(IDC_FILTER), VK_DELETE);
  ASSERT_TRUE(p.WaitForCommands({L"one", L"three"}));
  EXPECT_EQ(TypeOf(install_, one), std::optional<int64_t>(2));
  p.ClickRow(1);  // the grid takes the focus
  ASSERT_TRUE(WaitFor([&] { return p.IsSelected(1) && !p.IsSelected(0); }));
  p.PostKey(p.list(), VK_DELETE);
  ASSERT_TRUE(p.WaitForCommands({L"one"}));
  EXPECT_EQ(TypeOf(install_, three), std::optional<int64_t>(3));

  p.Click(IDC_UNHIDE);
  ASSERT_TRUE(p.WaitForCommands({L"one", L"two", L"three"}));
  for (int64_t id : {one, two, three}) EXPECT_EQ(TypeOf(install_, id), std::optional<int64_t>(2)) << id;
}

TEST_F(ProspectsEndToEnd, DeleteAllOnExitDeletesOnlyTheShownRows) {
  const int64_t mailer = AddRow(install_, "mailer", 2, 40);
  const int64_t hotmail = AddRow(install_, "hotmail", 2, 3);
  const int64_t notepad = AddRow(install_, "notepad", 2, 12);
  const int64_t hidden = AddRow(install_, "hidden mail", 3, 9);
  const int64_t command = AddRow(install_, "open mail", 0, 0);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"mailer", L"notepad", L"hotmail"}));
  p.SetBox(IDC_DELETE_ALL_ON_EXIT, true);
  p.SetFilter(L"mail");
  ASSERT_TRUE(p.WaitForCommands({L"mailer", L"hotmail"}));
  // Recorded by Sentrix after the grid was loaded.
  const int64_t later = AddRow(install_, "newmail", 2, 1);
  PostMessageW(p.window(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(p.Answer(L"Confirmation", IDYES), L"Delete shown prospects ?");
  ASSERT_TRUE(p.Ended());
  const struct {
    int64_t id;
    std::optional<int64_t> type;
  } after[] = {{mailer, std::nullopt}, {hotmail, std::nullopt}, {notepad, 2}, {hidden, 3}, {command, 0}, {later, 2}};
  for (const auto& e : after) EXPECT_EQ(TypeOf(install_, e.id), e.type) << e.id;
  // The boxes were remembered on the way out.
  EXPECT_EQ(common::GetSetting("Orvane Prospects", "FlexGrid", "AskClean"), "1");
  EXPECT_EQ(common::GetSetting("Orvane Prospects", "Form", "Width"), "10785");
}

TEST_F(ProspectsEndToEnd, ActivationAsksKernelAndMaintenanceToReload) {
  StandIn kernel(L"Orvane Kernel", true);
  StandIn maintenance(L"Orvane Maintenance");
  StandIn batch(L"Orvane Commands Batch Edition");
  const int64_t id = AddRow(install_, "notepad", 2, 7);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"notepad"}));
  p.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  p.Click(IDC_ACTIVATE);
  ASSERT_TRUE(PumpUntil([&] { return !kernel.Keys().empty() && !maintenance.Keys().empty() && !batch.Keys().empty(); }));
  EXPECT_EQ(TypeOf(install_, id), std::optional<int64_t>(0));
  const struct {
    const StandIn& window;
    UINT message;
  } expected[] = {{kernel, WM_KEYDOWN}, {maintenance, WM_KEYUP}, {batch, WM_KEYUP}};
  for (const auto& e : expected) {
    ASSERT_EQ(e.window.Keys().size(), 1u);
    EXPECT_EQ(e.window.Keys()[0].message, e.message);
    EXPECT_EQ(e.window.Keys()[0].key, static_cast<WPARAM>(VK_F5));
    EXPECT_EQ(e.window.Keys()[0].lp, 0);
  }
}

TEST_F(ProspectsEndToEnd, F5ReloadsWheelKeysMoveAndASecondStartBringsTheWindowForward) {
  AddRow(install_, "one", 2, 30);
  AddRow(install_, "two", 2, 20);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"one", L"two"}));
  // Recorded meanwhile: shown once F5 is released.
  AddRow(install_, "busiest", 2, 90);
  PostMessageW(p.window(), WM_KEYUP, VK_F5, 0);
  ASSERT_TRUE(p.WaitForCommands({L"busiest", L"one", L"two"}));
  // The current row follows its id: "one", now second.
  EXPECT_EQ(p.CurrentIndex(), 1);
  PostMessageW(p.window(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(WaitFor([&] { return p.CurrentIndex() == 2; }));
  PostMessageW(p.window(), WM_KEYDOWN, VK_UP, 0);
  PostMessageW(p.window(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_TRUE(WaitFor([&] { return p.CurrentIndex() == 0; }));

  ShowWindow(p.window(), SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(p.window()) != FALSE; }));
  Process second = install_.Run(L"prospects.exe", L"");
  DWORD code = 99;
  ASSERT_TRUE(second.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(p.window()); }));
  EXPECT_EQ(FindWindowExW(nullptr, p.window(), L"ThunderRT6FormDC", L"Orvane Command Prospects"), nullptr);
  EXPECT_EQ(FindWindowW(L"ThunderRT6FormDC", L"Orvane Command Prospects"), p.window());
}


TEST_F(ProspectsEndToEnd, APendingEditIsWrittenFirstAndARefusedOneStopsTheAction) {
  const int64_t id = AddRow(install_, "notepad", 2, 7);
  AddRow(install_, "calc", 2, 3);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"notepad", L"calc"}));
  p.SetBox(IDC_ASK_BEFORE_ACTIVATION, false);
  p.SelectOnly(0);
  ASSERT_TRUE(p.OpenEditor(kShortcut, L"K-2"));
  p.Click(IDC_ACTIVATE);
  EXPECT_EQ(p.Answer(L"Orvane", IDOK), L"Already used value or invalid character(s)");
  EXPECT_EQ(TypeOf(install_, id), std::optional<int64_t>(2));
  ASSERT_NE(p.Editor(), nullptr);
  // Corrected, still pending: written, then activated with it.
  SendMessageW(p.Editor(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"k5"));
  p.Click(IDC_ACTIVATE);
  ASSERT_TRUE(WaitFor([&] { return TypeOf(install_, id) == std::optional<int64_t>(0); }));
  EXPECT_EQ(ShortcutOf(install_, id), std::optional<std::string>("K5"));
  EXPECT_EQ(PositionsOf(install_, id), 1);
  EXPECT_TRUE(p.WaitForCommands({L"calc"}));
  EXPECT_EQ(p.Editor(), nullptr);
}

TEST_F(ProspectsEndToEnd, ShiftClickSelectsARangeAndADoubleClickActivatesItsRow) {
  const int64_t a = AddRow(install_, "a", 2, 40);
  const int64_t b = AddRow(install_, "b", 2, 30);
  const int64_t c = AddRow(install_, "c", 2, 20);
  const int64_t d = AddRow(install_, "d", 2, 10);
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"a", L"b", L"c", L"d"}));
  p.ClickRow(2);
  p.ClickRow(0, MK_SHIFT);
  ASSERT_TRUE(WaitFor([&] { return p.IsSelected(0) && p.IsSelected(1) && p.IsSelected(2); }));
  EXPECT_FALSE(p.IsSelected(3));
  p.Click(IDC_HIDE);
  ASSERT_TRUE(p.WaitForCommands({L"d"}));
  for (int64_t id : {a, b, c}) EXPECT_EQ(TypeOf(install_, id), std::optional<int64_t>(3)) << id;
  p.Click(IDC_UNHIDE);
  ASSERT_TRUE(p.WaitForCommands({L"a", L"b", L"c", L"d"}));
  // A double click activates its row alone, after the question.
  p.ClickRow(0);
  p.DoubleClickRow(2);
  EXPECT_EQ(p.Answer(L"Confirmation", IDYES), L"Continue with activation ?");
  ASSERT_TRUE(p.WaitForCommands({L"a", L"b", L"d"}));
  EXPECT_EQ(TypeOf(install_, c), std::optional<int64_t>(0));
  for (int64_t id : {a, b, d}) EXPECT_EQ(TypeOf(install_, id), std::optional<int64_t>(2)) << id;
}

TEST_F(ProspectsEndToEnd, TheMenuSizesTheGridAndTheLayoutIsRemembered) {
  AddRow(install_, "notepad", 2, 7);
  const UINT dpi = common::DpiOf(nullptr);
  auto px = [dpi](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
  {
    ProspectsProcess p(install_);
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(p.WaitForCommands({L"notepad"}));
    EXPECT_EQ(p.GridSize().cx, px(10520));
    EXPECT_EQ(p.GridSize().cy, px(4620));
    // Right on the grid: the menu; Esc closes it.
    p.RightClickRow(0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = FindProcessWindow(p.process().id(), L"#32768", nullptr)) != nullptr; }));
    p.PostKey(menu, VK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }));
    // "Increase" does nothing at first: the grid is marked as not growing.
    p.Click(IDM_INCREASE);
    p.Click(IDM_DECREASE);
    ASSERT_TRUE(WaitFor([&] { return p.GridSize().cx == px(10520 - 1123); }));
    EXPECT_EQ(p.GridSize().cy, px(4620 - 607));
    p.Click(IDM_INCREASE);
    ASSERT_TRUE(WaitFor([&] { return p.GridSize().cx == px(10520); }));
    p.Click(IDM_INCREASE);  // 11643 would pass the window's width
    p.Click(IDM_DECREASE);
    ASSERT_TRUE(WaitFor([&] { return p.GridSize().cx == px(10520 - 1123); }));
    PostMessageW(p.window(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(p.Ended());
  }
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } saved[] = {{"FlexGrid", "Width", "9397"},   {"FlexGrid", "Height", "4013"}, {"FlexGrid", "CantIncrease", "0"},
               {"FlexGrid", "AskBeforeActivate", "1"}, {"FlexGrid", "AskClean", "0"},
               {"Form", "Width", "10785"},      {"Form", "Height", "6150"}};
  for (const auto& e : saved) EXPECT_EQ(common::GetSetting("Orvane Prospects", e.section, e.key), e.value) << e.key;
  // The column as wide as a first start made it, through the pixels it was shown in.
  const int firstWidth =
      prospects::ReadSettings([](std::string_view, std::string_view, std::string_view fallback) {
        return std::string(fallback);
      }).commandWidth;
  EXPECT_EQ(common::GetSetting("Orvane Prospects", "FlexGrid", "Command"),
            std::to_string(common::PixelsToTwips(common::TwipsToPixels(firstWidth, dpi), dpi)));
  // Closed while minimized: nothing is written and nothing asked, though
  // "Delete all on exit" is ticked.
  ProspectsProcess p(install_);
  ASSERT_TRUE(p.ok());
  ASSERT_TRUE(p.WaitForCommands({L"notepad"}));
  p.SetBox(IDC_DELETE_ALL_ON_EXIT, true);
  ShowWindow(p.window(), SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(p.window()) != FALSE; }));
  PostMessageW(p.window(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(p.Ended());
  EXPECT_EQ(common::GetSetting("Orvane Prospects", "FlexGrid", "Width", "none"), "none");
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Commands WHERE type = 2"), std::optional<int64_t>(1));
}

}  // namespace
