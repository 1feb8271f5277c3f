// maintenance.exe started from an install folder, as the tray menu starts
// it: the grid of a fixture store, the filter boxes typed into, the reload
// requests, the wheel's keys, a second start and the remembered layout.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"
#include "store/datetime.h"

using namespace maintenancetest;
using harness::TestInstall;
using harness::WaitFor;
using Texts = std::vector<std::wstring>;

namespace {

class GridEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }

  static int64_t Add(TestInstall& install, const std::string& text, int type = 0, const std::string& shortcut = "",
                     const std::string& path = "c:\\tools\\app.exe") {
    const int64_t id = install.AddCommand(text, 0, path, type);
    if (!shortcut.empty()) install.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    return id;
  }
  static void Log(TestInstall& install, const std::string& text, const std::string& when) {
    install.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", text, when);
  }
  // Types into a box of the window as the keyboard does, one character
  // after the other has arrived (8 is Backspace).
  static bool Type(HWND box, const std::wstring& keys) {
    for (wchar_t c : keys) {
      std::wstring expected = WindowText(box);
      if (c == 8) {
        if (!expected.empty()) expected.pop_back();
      } else {
        expected += c;
      }
      PostMessageW(box, WM_CHAR, c, 1);
      if (!WaitFor([&] { return WindowText(box) == expected; }, 10s)) return false;
    }
    return true;
  }
  static bool Shows(HWND list, const Texts& expected) {
    return WaitFor([&] { return Column(list, 0) == expected; }, 10s);
  }
};

// The user's short date and short time, as the platform formats them.
std::wstring ShortDateAndTime(const char* stored) {
  const auto m = store::ParseDateTime(stored);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(m->year);
  st.wMonth = static_cast<WORD>(m->month);
  st.wDay = static_cast<WORD>(m->day);
  st.wHour = static_cast<WORD>(m->hour);
  st.wMinute = static_cast<WORD>(m->minute);
  wchar_t date[96] = {}, picture[80] = {}, time[96] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 96, nullptr);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, picture, 80);
  GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, picture, time, 96);
  return std::wstring(date) + L" " + time;
}

SIZE Outer(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

TEST_F(GridEndToEnd, AFixtureStoreIsListedWithEachCommandsLastExecution) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "open notepad", 0, "N1", "c:\\windows\\notepad.exe");
  Add(install, "morning", 1, "", "");
  Add(install, "calc", 2, "", "c:\\program files\\calc.exe");
  Add(install, "Orvane Maintenance", 4, "", "c:\\orvane\\maintenance.exe");
  Add(install, "never run");
  Log(install, "Open Notepad", "2024-03-07 08:05:00");
  Log(install, "open notepad", "2024-05-01 17:45:12");
  Log(install, "morning", "2023-12-24 07:00:00");
  Log(install, "calc", "2024-06-06 06:06:06");  // a prospect shows no last run
  Log(install, "a command long gone", "2024-01-01 00:00:00");

  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  // Never run first (in id order), then the oldest last run.
  EXPECT_EQ(Column(m.list, 0), (Texts{L"calc", L"Orvane Maintenance", L"never run", L"morning", L"open notepad"}));
  EXPECT_EQ(Column(m.list, 1), (Texts{L"", L"", L"", L"", L"N1"}));
  EXPECT_EQ(Column(m.list, 2), (Texts{L"", L"", L"", ShortDateAndTime("2023-12-24 07:00:00"),
                                      ShortDateAndTime("2024-05-01 17:45:12")}));
  EXPECT_EQ(Column(m.list, 3), (Texts{L"c:\\program files\\calc.exe", L"c:\\orvane\\maintenance.exe",
                                      L"c:\\tools\\app.exe", L"", L"c:\\windows\\notepad.exe"}));
  EXPECT_EQ(FocusedRow(m.list), 0) << "the first row is the current one";
  // The summary of the Log was made once, and is kept from here on.
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT lastRun FROM LastRuns WHERE userCommand = 'OPEN NOTEPAD'"),
            "2024-05-01 17:45:12");
  PostMessageW(m.form, WM_KEYDOWN, VK_ESCAPE, 0);
  DWORD code = 1;
  EXPECT_TRUE(m.process.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(GridEndToEnd, AStoreWithoutTheLogsSummaryComesUpAtOnceAndItsLastRunsFillIn) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "open notepad");
  Add(install, "morning", 1);
  Add(install, "calc", 2);
  Add(install, "never run");
  // A store of a version before the summary, with runs logged.
  install.db().Exec("DROP TRIGGER LastRunsLogInsert; DROP TRIGGER LastRunsLogUpdate; DROP TRIGGER LastRunsLogDelete; "
                    "DROP TABLE LastRuns");
  Log(install, "open notepad", "2024-05-01 17:45:12");
  Log(install, "morning", "2023-12-24 07:00:00");
  Log(install, "calc", "2024-06-06 06:06:06");
  // Another program holds the write lock: the summary cannot be built yet.
  install.db().Exec("BEGIN IMMEDIATE");

  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  const std::wstring counting = L"last runs: counting\u2026";
  // The grid is there at once, in id order; the column says what it waits
  // for, and the prospect never has a last run.
  EXPECT_EQ(Column(m.list, 0), (Texts{L"open notepad", L"morning", L"calc", L"never run"}));
  EXPECT_EQ(Column(m.list, 2), (Texts{counting, counting, L"", counting}));
  // The window answers meanwhile: the wheel's keys move the current row.
  EXPECT_TRUE(Settle(m.form, m.list));
  install.db().Exec("COMMIT");

  // Once the lock is free the summary is built and the rows are read again,
  // in the start order by last run, never run first.
  EXPECT_TRUE(WaitFor(
      [&] {
        return Column(m.list, 2) == Texts{L"", L"", ShortDateAndTime("2023-12-24 07:00:00"),
                                          ShortDateAndTime("2024-05-01 17:45:12")};
      },
      30s));
  EXPECT_EQ(Column(m.list, 0), (Texts{L"calc", L"never run", L"morning", L"open notepad"}));
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT lastRun FROM LastRuns WHERE userCommand = 'morning'"),
            "2023-12-24 07:00:00");
  PostMessageW(m.form, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(m.process.Wait(20s));
}

TEST_F(GridEndToEnd, TheFilterBoxesRequeryAsTheUserTypes) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  for (const char* text : {"it's here", "[x] box", "x box", "a_b", "axb", "50% off"}) Add(install, text);
  Add(install, "mail one", 0, "M1");
  Add(install, "mail two", 0, "M2");
  Add(install, "mail prospect", 2, "P2");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ASSERT_EQ(RowCount(m.list), 9);
  HWND command = m.Control(IDC_COMMAND_CONTAINS), shortcut = m.Control(IDC_SHORTCUT_CONTAINS);
  const Texts commands = {L"it's here", L"[x] box", L"x box", L"a_b", L"axb", L"50% off", L"mail one", L"mail two"};

  ASSERT_TRUE(Type(command, L"'"));
  EXPECT_TRUE(Shows(m.list, {L"it's here"}));
  // Emptied again: every simple and group command, and no prospect.
  ASSERT_TRUE(Type(command, L"\b"));
  EXPECT_TRUE(Shows(m.list, commands));
  ASSERT_TRUE(Type(command, L"["));
  EXPECT_TRUE(Shows(m.list, {L"[x] box"}));
  ASSERT_TRUE(Type(command, L"\ba?b"));
  EXPECT_TRUE(Shows(m.list, {L"a_b", L"axb"}));
  ASSERT_TRUE(Type(command, L"\b\b\b_"));
  EXPECT_TRUE(Shows(m.list, {L"a_b"}));
  ASSERT_TRUE(Type(command, L"\b%"));
  EXPECT_TRUE(Shows(m.list, {L"50% off"}));
  ASSERT_TRUE(Type(command, L"\bMAIL"));
  EXPECT_TRUE(Shows(m.list, {L"mail one", L"mail two"}));
  ASSERT_TRUE(Type(shortcut, L"2"));
  EXPECT_TRUE(Shows(m.list, {L"mail two"}));
  ASSERT_TRUE(Type(command, L"\b\b\b\b"));
  EXPECT_TRUE(Shows(m.list, {L"mail two"})) << "the shortcut filter alone";
  // Emptied too: only the commands that have a shortcut.
  ASSERT_TRUE(Type(shortcut, L"\b"));
  EXPECT_TRUE(Shows(m.list, {L"mail one", L"mail two"}));
  // A filtered list shows no last run.
  for (const std::wstring& cell : Column(m.list, 2)) EXPECT_EQ(cell, L"");
}

TEST_F(GridEndToEnd, TheF5KeyUpReloadsAndItsKeyDownIsIgnored) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "first");
  const int64_t second = Add(install, "second");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ASSERT_EQ(RowCount(m.list), 2);
  // Another program adds a command and logs a run.
  Add(install, "third");
  Log(install, "first", "2024-02-02 10:00:00");
  PostMessageW(m.form, WM_KEYDOWN, VK_F5, 0);
  ASSERT_TRUE(Settle(m.form, m.list));
  EXPECT_EQ(Column(m.list, 0), (Texts{L"first", L"second"})) << "a key-down reads nothing";
  PostMessageW(m.form, WM_KEYUP, VK_F5, 0);
  EXPECT_TRUE(Shows(m.list, {L"second", L"third", L"first"}));
  EXPECT_EQ(Cell(m.list, 2, 2), ShortDateAndTime("2024-02-02 10:00:00"));
  // The key-up in the grid itself, as the user presses F5 there.
  install.db().Run("DELETE FROM Commands WHERE IdCommand = ?", second);
  PostMessageW(m.list, WM_KEYUP, VK_F5, 0);
  EXPECT_TRUE(Shows(m.list, {L"third", L"first"}));
  // The same rows in the same order: the changed cells, and the choice stays.
  SelectRow(m.list, 1);
  install.db().Run("UPDATE Commands SET shortcut = ?, mainObject = ? WHERE userCommand = ?", "T3", "d:\\other.exe",
                   "third");
  PostMessageW(m.form, WM_KEYUP, VK_F5, 0);
  EXPECT_TRUE(WaitFor([&] { return Cell(m.list, 0, 1) == L"T3"; }, 10s));
  EXPECT_EQ(Cell(m.list, 0, 3), L"d:\\other.exe");
  EXPECT_EQ(SelectedRows(m.list), (std::vector<int>{1}));
}

TEST_F(GridEndToEnd, HeaderClicksToggleTheOrderAndShowItsArrow) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "beta");
  Add(install, "Alpha");
  Add(install, "gamma");
  Log(install, "gamma", "2024-01-01 00:00:00");
  Log(install, "beta", "2024-02-01 00:00:00");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  EXPECT_EQ(Column(m.list, 0), (Texts{L"Alpha", L"gamma", L"beta"}));
  EXPECT_TRUE(HeaderFormat(m.list, 2) & HDF_SORTUP) << "the start order: by last run";
  SetForegroundWindow(m.form);
  ClickAt(HeaderPoint(m.list, 0));
  EXPECT_TRUE(Shows(m.list, {L"Alpha", L"beta", L"gamma"}));
  EXPECT_TRUE(HeaderFormat(m.list, 0) & HDF_SORTUP);
  EXPECT_FALSE(HeaderFormat(m.list, 2) & (HDF_SORTUP | HDF_SORTDOWN));
  // Away from the first click: two clicks, not a double click.
  POINT again = HeaderPoint(m.list, 0);
  again.x += 20;
  ClickAt(again);
  EXPECT_TRUE(Shows(m.list, {L"gamma", L"beta", L"Alpha"}));
  EXPECT_TRUE(HeaderFormat(m.list, 0) & HDF_SORTDOWN);

  // Last Execution while a filter is set leaves the list as it is; its next
  // click, once the box is empty, sorts the other way.
  HWND box = m.Control(IDC_COMMAND_CONTAINS);
  ASSERT_TRUE(Type(box, L"a"));
  ASSERT_TRUE(Shows(m.list, {L"beta", L"Alpha", L"gamma"}));
  ClickAt(HeaderPoint(m.list, 2));
  ASSERT_TRUE(Settle(m.form, m.list));
  EXPECT_EQ(Column(m.list, 0), (Texts{L"beta", L"Alpha", L"gamma"}));
  ASSERT_TRUE(Type(box, L"\b"));
  POINT last = HeaderPoint(m.list, 2);
  last.x -= 20;
  ClickAt(last);
  EXPECT_TRUE(Shows(m.list, {L"beta", L"gamma", L"Alpha"}));
  EXPECT_TRUE(HeaderFormat(m.list, 2) & HDF_SORTDOWN);
}

TEST_F(GridEndToEnd, TheWheelsUpAndDownMoveTheCurrentRow) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  for (const char* text : {"one", "two", "three"}) Add(install, text);
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ASSERT_EQ(FocusedRow(m.list), 0);
  // As Sentrix posts them: key-downs with lParam 0 to the window.
  for (const auto& [key, row] : {std::pair{VK_DOWN, 1}, std::pair{VK_DOWN, 2}, std::pair{VK_DOWN, 2},
                                 std::pair{VK_UP, 1}, std::pair{VK_UP, 0}, std::pair{VK_UP, 0}}) {
    PostMessageW(m.form, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
    // The next move shows that this one was handled.
    PostMessageW(m.form, WM_KEYDOWN, row == 2 ? VK_UP : VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return FocusedRow(m.list) == (row == 2 ? 1 : row + 1); }, 10s)) << row;
    PostMessageW(m.form, WM_KEYDOWN, row == 2 ? VK_DOWN : VK_UP, 0);
    ASSERT_TRUE(WaitFor([&] { return FocusedRow(m.list) == row; }, 10s)) << row;
  }
}

TEST_F(GridEndToEnd, ASecondStartBringsTheFirstForwardAndEnds) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ShowWindow(m.form, SW_MINIMIZE);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(m.form) != FALSE; }, 10s));
  auto second = install.Run(L"maintenance.exe", L"");
  DWORD code = 1;
  ASSERT_TRUE(second.Wait(30s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(m.form) && IsWindowVisible(m.form); }, 10s));
  int windows = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, kForm, kTitle); w; w = FindWindowExW(nullptr, w, kForm, kTitle))
    ++windows;
  EXPECT_EQ(windows, 1);
  EXPECT_TRUE(m.process.Running());
}

TEST_F(GridEndToEnd, TheLayoutIsKeptAcrossARestart) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "one");
  Add(install, "two");
  SIZE outer{}, grid{};
  int commandWidth = 0;
  {
    Maintenance m = StartMaintenance(install);
    ASSERT_NE(m.form, nullptr);
    HWND gridWindow = GetDlgItem(m.form, IDC_GRID);
    const SIZE before = Outer(gridWindow);
    SetWindowPos(m.form, nullptr, 0, 0, Outer(m.form).cx + 120, Outer(m.form).cy + 80, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(WaitFor([&] { return Outer(gridWindow).cx == before.cx + 120; }, 10s)) << "the grid follows";
    PostMessageW(m.form, WM_COMMAND, IDM_DECREASE, 0);
    ASSERT_TRUE(WaitFor([&] { return Outer(gridWindow).cx < before.cx + 120; }, 10s));
    SendMessageW(m.list, LVM_SETCOLUMNWIDTH, 1, 200);
    SendMessageW(m.Control(IDC_ASK_BEFORE_DEL), BM_SETCHECK, BST_UNCHECKED, 0);
    outer = Outer(m.form);
    grid = Outer(gridWindow);
    commandWidth = static_cast<int>(SendMessageW(m.list, LVM_GETCOLUMNWIDTH, 1, 0));
    PostMessageW(m.form, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(m.process.Wait(20s));
  }
  EXPECT_EQ(common::GetSetting("Orvane Maintenance", "FlexGrid", "AskBeforeDel"), "0");
  EXPECT_NE(common::GetSetting("Orvane Maintenance", "Form", "height"), "");
  {
    Maintenance m = StartMaintenance(install);
    ASSERT_NE(m.form, nullptr);
    EXPECT_NEAR(Outer(m.form).cx, outer.cx, 1);
    EXPECT_NEAR(Outer(m.form).cy, outer.cy, 1);
    EXPECT_NEAR(Outer(GetDlgItem(m.form, IDC_GRID)).cx, grid.cx, 1);
    EXPECT_NEAR(Outer(GetDlgItem(m.form, IDC_GRID)).cy, grid.cy, 1);
    EXPECT_NEAR(SendMessageW(m.list, LVM_GETCOLUMNWIDTH, 1, 0), commandWidth, 1);
    EXPECT_EQ(SendMessageW(m.Control(IDC_ASK_BEFORE_DEL), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Maximized, it keeps the size it is restored to.
    ShowWindow(m.form, SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(m.form) != FALSE; }, 10s));
    PostMessageW(m.form, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(m.process.Wait(20s));
  }
  EXPECT_EQ(common::GetSetting("Orvane Maintenance", "FlexGrid", "IsMaximized"), "True");
  {
    Maintenance m = StartMaintenance(install);
    ASSERT_NE(m.form, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsZoomed(m.form) != FALSE; }, 10s));
    ShowWindow(m.form, SW_RESTORE);
    ASSERT_TRUE(WaitFor([&] { return !IsZoomed(m.form); }, 10s));
    EXPECT_NEAR(Outer(m.form).cx, outer.cx, 1);
    EXPECT_NEAR(Outer(GetDlgItem(m.form, IDC_GRID)).cx, grid.cx, 1) << "the grid's size in the restored window";
  }
}
