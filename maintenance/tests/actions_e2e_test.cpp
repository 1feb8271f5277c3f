// The five actions of maintenance.exe on the rows chosen in its grid, with
// probes standing in for Kernel and Promptor: the command lines they get,
// the questions, the schedule editors' wait, deletion by the button and by
// the key, and the choice of rows by Shift and Ctrl.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/win32/text.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"

using namespace maintenancetest;
using harness::Probe;
using harness::TestInstall;
using harness::WaitFor;
using Texts = std::vector<std::wstring>;

namespace {

const std::wstring kTwelve(12, L' ');

class ActionsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }

  static int64_t Add(TestInstall& install, const std::string& text, int type = 0) {
    return install.AddCommand(text, 0, type == 1 ? "" : "c:\\tools\\app.exe", type);
  }
  static std::vector<std::wstring> Lines(const Probe& probe) {
    std::vector<std::wstring> lines;
    for (const auto& r : probe.Records()) lines.push_back(r.commandLine);
    return lines;
  }
  static void Confirmation(const Maintenance& m, bool on) {
    SendMessageW(m.Control(IDC_ASK_BEFORE_DEL), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  static void SelectOnly(const Maintenance& m, const std::vector<int>& rows) {
    for (int i = 0, n = RowCount(m.list); i < n; ++i) SelectRow(m.list, i, false);
    for (int r : rows) SelectRow(m.list, r, true);
  }
  static bool Exists(TestInstall& install, int64_t id) {
    install.Reopen();
    return install.db().QueryInt("SELECT 1 FROM Commands WHERE IdCommand = ?", id).has_value();
  }
  static bool Shows(HWND list, const Texts& expected) {
    return WaitFor([&] { return Column(list, 0) == expected; }, 10s);
  }
  static bool Responsive(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
  }
  static std::wstring Id(int64_t id) { return std::to_wstring(id); }
};

}  // namespace

TEST_F(ActionsEndToEnd, ExecuteStartsPromptorOncePerRowInDisplayOrder) {
  Probe probe;
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  StandIn(install, L"promptor.exe");
  const int64_t a = Add(install, "alpha"), b = Add(install, "beta"), c = Add(install, "gamma"),
                d = Add(install, "delta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ASSERT_EQ(Column(m.list, 0), (Texts{L"alpha", L"beta", L"gamma", L"delta"}));
  SelectOnly(m, {2, 0, 1});  // chosen bottom first
  m.Click(IDC_EXECUTE);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with execution ?");
  ASSERT_TRUE(probe.WaitForRecords(3));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + Id(a), kTwelve + Id(b), kTwelve + Id(c)}));
  for (const auto& r : probe.Records()) EXPECT_EQ(r.folder, install.folder() + L"\\");

  // A row whose command another program deleted meanwhile is passed over
  // without a word, and the grid is read again.
  install.db().Run("DELETE FROM Commands WHERE IdCommand = ?", b);
  Confirmation(m, false);
  SelectOnly(m, {1, 3});
  m.Click(IDC_EXECUTE);
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"gamma", L"delta"}));
  ASSERT_TRUE(probe.WaitForRecords(4));
  EXPECT_EQ(Lines(probe).back(), kTwelve + Id(d));
  EXPECT_EQ(Lines(probe).size(), 4u);
}

TEST_F(ActionsEndToEnd, ExecuteSaysWhenTheResourceCannotBeRun) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});  // no promptor.exe
  Add(install, "it's mine");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  Confirmation(m, false);
  m.Click(IDC_EXECUTE);  // no row selected: the current one
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), L"Resource for command 'it's mine' no longer available");
  EXPECT_TRUE(Responsive(m.form));
  EXPECT_EQ(SelectedRows(m.list), (std::vector<int>{0})) << "the current row was selected for the action";
}

TEST_F(ActionsEndToEnd, AlterOpensKernelForEachSimpleCommandAndNotForAGroup) {
  Probe probe;
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  StandIn(install, L"kernel.exe");
  Add(install, "morning", 1);
  const int64_t a = Add(install, "alpha"), b = Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  ASSERT_EQ(Column(m.list, 0), (Texts{L"morning", L"alpha", L"beta"}));
  SelectOnly(m, {0, 1, 2});
  m.Click(IDC_ALTER);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with parametrization ?");
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + L"M=" + Id(a), kTwelve + L"M=" + Id(b)}));

  // A group alone: the message, no question, no Kernel.
  SelectOnly(m, {0});
  m.Click(IDC_ALTER);
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), L"Command group can not be parametrized");
  // The next Alter's start is the third: the group's started none.
  SelectOnly(m, {2});
  m.Click(IDC_ALTER);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with parametrization ?");
  ASSERT_TRUE(probe.WaitForRecords(3));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + L"M=" + Id(a), kTwelve + L"M=" + Id(b), kTwelve + L"M=" + Id(b)}));
}

TEST_F(ActionsEndToEnd, ScheduleOpensTheEditorsOneAfterAnother) {
  Probe probe;
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  StandIn(install, L"kernel.exe");
  const int64_t a = Add(install, "alpha"), b = Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  SelectOnly(m, {1, 0});
  m.Click(IDC_SCHEDULE);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with scheduling ?");
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + L"Schedule-" + Id(a)}));

  // Waiting for alpha's editor, the window works on: a reload, the wheel.
  EXPECT_TRUE(Responsive(m.form));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(m.Control(IDC_SCHEDULE)); }, 10s));
  Add(install, "gamma");
  PostMessageW(m.form, WM_KEYUP, VK_F5, 0);
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"beta", L"gamma"}));
  ASSERT_TRUE(Settle(m.form, m.list));
  EXPECT_EQ(Lines(probe).size(), 1u) << "beta's Kernel waits for alpha's editor";

  // The window of the exact title releases the wait.
  TitledWindow first(L"Editing scheduled time for \"alpha\"");
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + L"Schedule-" + Id(a), kTwelve + L"Schedule-" + Id(b)}));
  TitledWindow second(L"Editing scheduled time for \"beta\"");
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m.Control(IDC_SCHEDULE)) != FALSE; }, 10s)) << "the run ended";
}

TEST_F(ActionsEndToEnd, ScheduleWithoutKernelSaysSoAndWaitsForNothing) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});  // no kernel.exe
  Add(install, "alpha");
  Add(install, "beta");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  Confirmation(m, false);
  SelectOnly(m, {0, 1});
  m.Click(IDC_SCHEDULE);
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), L"Critical Error");
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK), L"Critical Error");
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m.Control(IDC_SCHEDULE)) != FALSE; }, 10s));
  EXPECT_TRUE(Responsive(m.form));
  ASSERT_TRUE(Settle(m.form, m.list));
}

TEST_F(ActionsEndToEnd, TheDeleteButtonAsksWhenConfirmationIsTicked) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  Add(install, "alpha");
  const int64_t b = Add(install, "beta"), c = Add(install, "gamma");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  SelectOnly(m, {1});
  m.Click(IDC_DELETE);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDNO), L"Continue with deletion ?");
  ASSERT_TRUE(Settle(m.form, m.list));
  EXPECT_TRUE(Exists(install, b)) << "No keeps it";
  SelectOnly(m, {1});
  m.Click(IDC_DELETE);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with deletion ?");
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"gamma"}));
  EXPECT_FALSE(Exists(install, b));

  Confirmation(m, false);
  SelectOnly(m, {1});
  m.Click(IDC_DELETE);
  EXPECT_TRUE(Shows(m.list, {L"alpha"}));
  EXPECT_FALSE(Exists(install, c));
}

TEST_F(ActionsEndToEnd, TheDeleteKeyActsOnTheGridsSelectedRowsOnly) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t a = Add(install, "alpha"), b = Add(install, "beta"), c = Add(install, "gamma");
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  SetForegroundWindow(m.form);
  ClickAt(CellPoint(m.list, 1, 0));  // the grid takes the focus, beta is chosen
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{1}; }, 10s));
  PressKey(VK_DELETE);
  EXPECT_EQ(Answer(m.process.id(), L"Confirmation", IDYES), L"Continue with deletion ?");
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"gamma"}));
  EXPECT_FALSE(Exists(install, b));

  Confirmation(m, false);
  ClickAt(CellPoint(m.list, 1, 2));  // away from the first click: no double click
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{1}; }, 10s));
  PressKey(VK_DELETE);
  EXPECT_TRUE(Shows(m.list, {L"alpha"}));
  EXPECT_FALSE(Exists(install, c));

  // Nothing selected (gamma's choice went with it): nothing asked or
  // deleted, and the grid is read again.
  ASSERT_TRUE(SelectedRows(m.list).empty());
  Confirmation(m, true);
  Add(install, "delta");
  PressKey(VK_DELETE);
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"delta"}));
  EXPECT_TRUE(Exists(install, a));

  // In a filter box the key edits the text.
  HWND box = m.Control(IDC_COMMAND_CONTAINS);
  RECT r{};
  GetWindowRect(box, &r);
  ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  for (wchar_t ch : std::wstring(L"xalpha")) PostMessageW(box, WM_CHAR, ch, 1);
  ASSERT_TRUE(WaitFor([&] { return WindowText(box) == L"xalpha"; }, 10s));
  PressKey(VK_HOME);
  PressKey(VK_DELETE);
  EXPECT_TRUE(WaitFor([&] { return WindowText(box) == L"alpha"; }, 10s));
  EXPECT_TRUE(Shows(m.list, {L"alpha"}));
  EXPECT_TRUE(Exists(install, a));
  EXPECT_EQ(harness::FindProcessWindow(m.process.id(), L"#32770", nullptr), nullptr) << "no question";
}

TEST_F(ActionsEndToEnd, ShiftAndCtrlClicksChooseTheRowsAndTheChoiceFollowsItsCommands) {
  Probe probe;
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  StandIn(install, L"promptor.exe");
  std::vector<int64_t> ids;
  for (const char* text : {"alpha", "beta", "gamma", "delta", "epsilon"}) ids.push_back(Add(install, text));
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  Confirmation(m, false);
  SetForegroundWindow(m.form);
  ClickAt(CellPoint(m.list, 0, 0));
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{0}; }, 10s));
  ClickAt(CellPoint(m.list, 2, 1), false, VK_SHIFT);
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{0, 1, 2}; }, 10s));
  ClickAt(CellPoint(m.list, 4, 0), false, VK_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{0, 1, 2, 4}; }, 10s));
  ClickAt(CellPoint(m.list, 1, 0), false, VK_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{0, 2, 4}; }, 10s));

  // Another program runs alpha: it moves to the end of the list. The choice
  // stays with alpha, gamma and epsilon, not with the rows at their places.
  install.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('alpha', '2024-01-01 00:00:00')");
  PostMessageW(m.form, WM_KEYUP, VK_F5, 0);
  ASSERT_TRUE(Shows(m.list, {L"beta", L"gamma", L"delta", L"epsilon", L"alpha"}));
  EXPECT_EQ(SelectedRows(m.list), (std::vector<int>{1, 3, 4}));
  m.Click(IDC_EXECUTE);
  ASSERT_TRUE(probe.WaitForRecords(3));
  EXPECT_EQ(Lines(probe), (Texts{kTwelve + Id(ids[2]), kTwelve + Id(ids[4]), kTwelve + Id(ids[0])}));
}

TEST_F(ActionsEndToEnd, ADoubleClickEditsThatRowAloneAndTheMenuResizesTheGrid) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  for (const char* text : {"alpha", "beta", "gamma"}) Add(install, text);
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  Confirmation(m, false);
  SelectOnly(m, {0, 1});
  SetForegroundWindow(m.form);
  ClickAt(CellPoint(m.list, 2, 0), false, 0, true);
  HWND batchList = nullptr;
  HWND batch = m.WaitForBatch(&batchList);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(Column(batchList, 0), (Texts{L"gamma"}));
  EXPECT_FALSE(IsWindowEnabled(m.form)) << "modal over the grid";
  PostMessageW(batchList, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(batch); }, 10s));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(m.form) != FALSE; }, 10s));
  EXPECT_EQ(SelectedRows(m.list), (std::vector<int>{2}));

  // The right click's menu: Increase, Decrease.
  HWND grid = GetParent(m.list);
  RECT before{};
  GetWindowRect(grid, &before);
  SetForegroundWindow(m.form);
  ClickAt(CellPoint(m.list, 1, 1), true);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); }, 10s));
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor(
      [&] {
        RECT now{};
        GetWindowRect(grid, &now);
        return now.right - now.left < before.right - before.left;
      },
      10s))
      << "Decrease";
}

TEST_F(ActionsEndToEnd, CtrlZInTheGridPutsBackTheLastDeletionUnlessItsTextWasTaken) {
  TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  const int64_t a = Add(install, "alpha"), b = Add(install, "beta"), c = Add(install, "gamma");
  install.db().Run("UPDATE Commands SET shortcut = 'B', firstdate = '2031-01-02 03:04:00' WHERE IdCommand = ?", b);
  Maintenance m = StartMaintenance(install);
  ASSERT_NE(m.form, nullptr);
  Confirmation(m, false);
  SetForegroundWindow(m.form);
  ClickAt(CellPoint(m.list, 1, 0));
  ASSERT_TRUE(WaitFor([&] { return SelectedRows(m.list) == std::vector<int>{1}; }, 10s));
  SelectOnly(m, {1, 2});
  PressKey(VK_DELETE);
  ASSERT_TRUE(Shows(m.list, {L"alpha"}));

  PressKey('Z', VK_CONTROL);
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"beta", L"gamma"})) << "both rows of the one deletion";
  EXPECT_TRUE(Exists(install, b) && Exists(install, c)) << "under their own ids";
  EXPECT_EQ(install.db().QueryText("SELECT shortcut || ' ' || firstdate FROM Commands WHERE IdCommand = ?", b),
            "B 2031-01-02 03:04:00");
  PressKey('Z', VK_CONTROL);  // nothing more to undo
  EXPECT_TRUE(Shows(m.list, {L"alpha", L"beta", L"gamma"}));

  // Deleted again; another program takes the text before the undo.
  SelectOnly(m, {0});
  PressKey(VK_DELETE);
  ASSERT_TRUE(Shows(m.list, {L"beta", L"gamma"}));
  install.Reopen();
  install.AddCommand("ALPHA", 0, "c:\\other.exe");
  PressKey('Z', VK_CONTROL);
  EXPECT_EQ(Answer(m.process.id(), L"Orvane", IDOK),
            L"The command 'alpha' cannot be put back: another command has its text now.");
  EXPECT_FALSE(Exists(install, a));
}
