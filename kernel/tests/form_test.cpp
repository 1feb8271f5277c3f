// The editor window driven in-process: its controls, its settings and its
// size rules.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "common/win32/settings.h"
#include "kernel/commands_toolbar.h"
#include "kernel/core/type_lists.h"
#include "kernel/frm_commands.h"
#include "kernel/resource.h"
#include "kernel/tests/editor_fixture.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/win32/store_key.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;

namespace {

using kerneltest::Pump;
using kerneltest::PumpUntil;

std::string Stored(const char* section, const char* key) {
  return common::GetSetting("Kernel", section, key, "(none)");
}

int Px(int twips) { return kerneltest::ScreenPixels(twips); }

// Answers the box that a call on this thread is about to show.
class BoxAnswerer : public kerneltest::BoxAnswerer {
 public:
  BoxAnswerer() : kerneltest::BoxAnswerer(L"Orvane") {}
};

class EditorForm : public kerneltest::EditorFixture {
 protected:
  void Close() {
    SendMessageW(form_->hwnd(), WM_CLOSE, 0, 0);
    Pump();
  }
  std::wstring Panel(int n) { return form_->statusBar().PanelText(n); }
};

}  // namespace

TEST_F(EditorForm, FramesAndTreesStandInTheOrderTheSearchesExpect) {
  auto& form = Open();
  HWND w = form.hwnd();
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  EXPECT_STREQ(cls, L"ThunderRT6FormDC");
  EXPECT_EQ(FindWindowW(L"ThunderRT6FormDC", L"Orvane Kernel"), w);

  HWND first = FindWindowExW(w, nullptr, L"ThunderRT6Frame", L"");
  HWND second = FindWindowExW(w, first, L"ThunderRT6Frame", L"");
  EXPECT_EQ(first, form.controls().frameAddSimple);
  EXPECT_EQ(second, form.controls().frameTreeView);
  EXPECT_EQ(FindWindowExW(w, second, L"ThunderRT6Frame", nullptr), nullptr) << "two frames only";

  HWND groupTree = FindWindowExW(second, nullptr, L"TreeView20WndClass", L"");
  HWND commandsTree = FindWindowExW(second, groupTree, L"TreeView20WndClass", L"");
  EXPECT_EQ(groupTree, form.controls().treeViewNewGroup);
  EXPECT_EQ(commandsTree, form.controls().TreeView);
  EXPECT_EQ(FindWindowExW(first, nullptr, L"TreeView20WndClass", nullptr), nullptr);

  // A superclass of the common tree view: it keeps items like one.
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT;
  wchar_t text[] = L"open mail";
  ins.item.pszText = text;
  ASSERT_NE(SendMessageW(commandsTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)), 0);
  EXPECT_EQ(SendMessageW(commandsTree, TVM_GETCOUNT, 0, 0), 1);
  SendMessageW(commandsTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));

  EXPECT_NE(GetDlgItem(w, IDC_TOOLBAR1), nullptr);
  EXPECT_NE(GetDlgItem(w, IDC_STATUSBAR1), nullptr);
  EXPECT_EQ(GetParent(form.controls().cmbTipoOp), first);
  EXPECT_EQ(GetParent(form.controls().cmbParametro), first);
}

TEST_F(EditorForm, TheWindowCarriesKernelsOwnIconAtBothSizes) {
  auto& form = Open();
  // The caption, the task switcher and the taskbar take the class's icons.
  for (int which : {GCLP_HICON, GCLP_HICONSM})
    EXPECT_TRUE(kerneltest::IsKernelIcon(reinterpret_cast<HICON>(GetClassLongPtrW(form.hwnd(), which)))) << which;
  EXPECT_FALSE(kerneltest::IsKernelIcon(LoadIconW(nullptr, IDI_APPLICATION))) << "the comparison tells icons apart";
}

TEST_F(EditorForm, TheFirstActivationShowsTheTreeFrameUnlessStartedWithACommandLine) {
  for (bool withCommandLine : {false, true}) {
    auto& form = Open(withCommandLine);
    EXPECT_EQ(IsWindowVisible(form.controls().frameTreeView) != FALSE, !withCommandLine);
    EXPECT_FALSE(IsWindowVisible(form.controls().frameAddSimple));
    EXPECT_EQ(IsWindowVisible(form.controls().TreeView) != FALSE, !withCommandLine);
    EXPECT_FALSE(IsWindowVisible(form.controls().treeViewNewGroup));
    EXPECT_EQ(Panel(3), L"");
    Close();
  }
}

TEST_F(EditorForm, TheToolbarHoldsItsThirteenButtons) {
  auto& form = Open();
  HWND tb = form.toolbar().hwnd();
  ASSERT_EQ(SendMessageW(tb, TB_BUTTONCOUNT, 0, 0), 13);
  const wchar_t* tips[13] = {
      L"Exclude command <Ctrl - X>",
      L"Add simple command <Ctrl - A>",
      L"Add aggregated command <Ctrl - G>",
      nullptr,
      L"Attach a key shortcut to the command <Ctrl - S>",
      nullptr,
      L"Schedule command execution time(s) <Ctrl T>",
      nullptr,
      L"Execute command <Ctrl - R>",
      nullptr,
      L"Copy command <Ctrl - C>",
      L"Command copied",
      L"Paste command <Ctrl - V>",
  };
  for (int i = 1; i <= 13; ++i) {
    TBBUTTON b{};
    ASSERT_TRUE(SendMessageW(tb, TB_GETBUTTON, static_cast<WPARAM>(i - 1), reinterpret_cast<LPARAM>(&b)));
    EXPECT_EQ(b.idCommand, IDB_TOOLBAR_FIRST + i - 1) << i;
    const bool separator = tips[i - 1] == nullptr;
    EXPECT_EQ((b.fsStyle & BTNS_SEP) != 0, separator) << i;
    EXPECT_EQ(SendMessageW(tb, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(b.idCommand), 0) != 0, i == 12) << i;
    if (separator) continue;
    NMTTDISPINFOW info{};
    info.hdr.hwndFrom = reinterpret_cast<HWND>(SendMessageW(tb, TB_GETTOOLTIPS, 0, 0));
    info.hdr.idFrom = static_cast<UINT_PTR>(b.idCommand);
    info.hdr.code = TTN_GETDISPINFOW;
    SendMessageW(form.hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr) << i;
    EXPECT_STREQ(info.lpszText, tips[i - 1]) << i;
  }
}

TEST_F(EditorForm, AToolbarClickRunsTheActionOfItsKey) {
  const int64_t mail = install_->AddCommand("mail", 0, "c:\\mail.exe");
  auto& form = Open();
  HWND w = form.hwnd();
  auto click = [&](int index) { SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + index - 1, BN_CLICKED), 0); };
  ASSERT_NE(form.commandsTree().Selected(), nullptr) << "the first node is selected at load";
  EXPECT_EQ(state_.currentCommandId, mail);

  click(2);
  EXPECT_EQ(Panel(3), L"Adding simple command");
  EXPECT_TRUE(IsWindowVisible(form.controls().frameAddSimple));
  EXPECT_FALSE(form.toolbar().IsEnabled(1)) << "the actions wait for the editor";
  SendMessageW(form.controls().cmdCancel, BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowVisible(form.controls().frameTreeView));
  EXPECT_TRUE(form.toolbar().IsEnabled(1));

  click(3);
  EXPECT_EQ(Panel(3), L"Adding group of commands");
  EXPECT_TRUE(form.groupEditorOpen());
  EXPECT_TRUE(IsWindowVisible(form.controls().treeViewNewGroup));
  SendMessageW(form.controls().cmdCancelAdd, BM_CLICK, 0, 0);
  EXPECT_FALSE(form.groupEditorOpen());
  EXPECT_FALSE(IsWindowVisible(form.controls().treeViewNewGroup));

  // The two dialogs open modally, owned by the editor, on the selected
  // command; panel 3 says what the editor does until they close.
  struct Dialog {
    int index;
    const wchar_t* panel;
    const wchar_t* title;
  } dialogs[] = {
      {5, L"Editing shortcut keys", L"Editing shortcut for \"mail\""},
      {7, L"Scheduling execution time(s)", L"Editing scheduled time for \"mail\""},
  };
  for (const auto& d : dialogs) {
    HWND owner = nullptr;
    std::wstring panel;
    std::thread closer([&] {
      HWND dialog = nullptr;
      harness::WaitFor([&] { return (dialog = FindWindowW(L"ThunderRT6FormDC", d.title)) && IsWindowVisible(dialog); });
      if (!dialog) return;
      owner = GetWindow(dialog, GW_OWNER);
      panel = form.statusBar().PanelText(3);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    click(d.index);
    closer.join();
    EXPECT_EQ(owner, w) << d.index;
    EXPECT_EQ(panel, d.panel);
    EXPECT_EQ(Panel(3), L"");
  }

  click(11);
  EXPECT_EQ(form.copiedCommandId(), mail);
  EXPECT_EQ(SendMessageW(form.toolbar().hwnd(), TB_ISBUTTONHIDDEN, IDB_TOOLBAR_FIRST + 11, 0), 0) << "the indicator shows";
  EXPECT_EQ(form.toolbar().ToolTip(13), L"Paste command 'mail' <Ctrl - V>");

  install_->db().Run("DELETE FROM Commands WHERE IdCommand = ?", mail);  // as another program would
  {
    BoxAnswerer answer;
    click(9);
    EXPECT_EQ(answer.Text(), L"Command does not exist");
  }
  form.SetStatusText(L"");
  for (int quiet : {4, 12}) {
    click(quiet);
    EXPECT_EQ(Panel(3), L"") << quiet;
  }
  click(1);
  EXPECT_EQ(form.commandsTree().Count(), 0) << "Delete reloads the tree";
}

TEST_F(EditorForm, TheStatusBarShowsDateTimeAndWhatTheEditorDoes) {
  auto& form = Open();
  HWND bar = form.statusBar().hwnd();
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 3);
  wchar_t date[128] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128, nullptr);
  EXPECT_EQ(Panel(1), date);
  SYSTEMTIME now;
  GetLocalTime(&now);
  auto timeText = [](const SYSTEMTIME& t) {
    wchar_t text[128] = {};
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, text, 128);
    return std::wstring(text);
  };
  std::wstring shown = Panel(2);
  FILETIME ft;
  SystemTimeToFileTime(&now, &ft);
  ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
  u.QuadPart -= 60ull * 10000000ull;
  FILETIME before{u.LowPart, u.HighPart};
  SYSTEMTIME minuteBefore;
  FileTimeToSystemTime(&before, &minuteBefore);
  EXPECT_TRUE(shown == timeText(now) || shown == timeText(minuteBefore)) << "time panel";
  form.SetStatusText(L"Deleting command");
  EXPECT_EQ(Panel(3), L"Deleting command");
}

TEST_F(EditorForm, TheTypeListsAreFilledInTheirOrder) {
  auto& form = Open();
  auto entries = [](HWND combo) {
    std::vector<std::wstring> out;
    LRESULT n = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      wchar_t text[128] = {};
      SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  };
  auto objects = entries(form.controls().cmbTipoOp);
  ASSERT_EQ(objects.size(), 34u);
  for (size_t i = 0; i < objects.size(); ++i) {
    const auto& expected = kernel::ObjectTypeEntries()[i];
    EXPECT_EQ(objects[i], std::wstring(expected.begin(), expected.end())) << i;
  }
  EXPECT_EQ(entries(form.controls().cmbParametro),
            (std::vector<std::wstring>{L"(None)", L"Text", L"Files Of Folder", L"File"}));
}

TEST_F(EditorForm, TheViewSwitchesFollowTheSettingsAndTheMenu) {
  struct Case {
    const char* shortcuts;  // stored text, or null for none
    const char* times;
    bool shortcutsOn, timesOn;
  } cases[] = {
      {nullptr, nullptr, true, true},
      {"False", "True", false, true},
      {"True", "False", true, false},
      {"0", "-1", false, true},
  };
  for (const auto& c : cases) {
    kerneltest::ClearKernelSettings();
    if (c.shortcuts) common::SaveSetting("Kernel", "viewshortcut", "laststate", c.shortcuts);
    if (c.times) common::SaveSetting("Kernel", "viewtime", "laststate", c.times);
    auto& form = Open();
    HMENU menu = form.menu();
    EXPECT_EQ(state_.viewShortcuts, c.shortcutsOn);
    EXPECT_EQ(state_.viewScheduledTimes, c.timesOn);
    EXPECT_EQ((GetMenuState(menu, IDM_VIEW_SHORTCUTS, MF_BYCOMMAND) & MF_CHECKED) != 0, c.shortcutsOn);
    EXPECT_EQ((GetMenuState(menu, IDM_VIEW_SCHEDULED_TIMES, MF_BYCOMMAND) & MF_CHECKED) != 0, c.timesOn);
    EXPECT_EQ(GetMenuState(menu, IDM_SOUND_WARNING, MF_BYCOMMAND) & MF_CHECKED, 0u) << "sound starts unchecked";
    Close();
  }
}

TEST_F(EditorForm, TheMenuTogglesItsSwitches) {
  auto& form = Open();
  HMENU menu = form.menu();
  const wchar_t* captions[] = {L"Increase", L"Decrease", L"View shortcuts", L"View scheduled times", L"Sound warning"};
  ASSERT_GE(GetMenuItemCount(menu), 5);
  for (int i = 0; i < 5; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, captions[i]);
  }
  wchar_t undo[64] = {};
  GetMenuStringW(menu, IDM_UNDO_DELETE, undo, 64, MF_BYCOMMAND);
  EXPECT_STREQ(undo, L"&Undo delete\tCtrl+Z");
  SendMessageW(form.hwnd(), WM_COMMAND, IDM_VIEW_SHORTCUTS, 0);
  EXPECT_FALSE(state_.viewShortcuts);
  EXPECT_EQ(GetMenuState(menu, IDM_VIEW_SHORTCUTS, MF_BYCOMMAND) & MF_CHECKED, 0u);
  SendMessageW(form.hwnd(), WM_COMMAND, IDM_VIEW_SCHEDULED_TIMES, 0);
  EXPECT_FALSE(state_.viewScheduledTimes);
  SendMessageW(form.hwnd(), WM_COMMAND, IDM_VIEW_SHORTCUTS, 0);
  EXPECT_TRUE(state_.viewShortcuts);
  EXPECT_NE(GetMenuState(menu, IDM_VIEW_SHORTCUTS, MF_BYCOMMAND) & MF_CHECKED, 0u);

  SendMessageW(form.hwnd(), WM_COMMAND, IDM_SOUND_WARNING, 0);
  EXPECT_EQ(state_.beepFrequency, 1000);
  EXPECT_EQ(state_.beepDuration, 200);
  EXPECT_NE(GetMenuState(menu, IDM_SOUND_WARNING, MF_BYCOMMAND) & MF_CHECKED, 0u);
  SendMessageW(form.hwnd(), WM_COMMAND, IDM_SOUND_WARNING, 0);
  EXPECT_EQ(state_.beepFrequency, 0);
  EXPECT_EQ(state_.beepDuration, 0);
}

TEST_F(EditorForm, TheWindowOpensAtTheStoredSizeWithinTheScreen) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  const int workW = mi.rcWork.right - mi.rcWork.left, workH = mi.rcWork.bottom - mi.rcWork.top;
  struct Case {
    const char* width;
    const char* height;
    int cx, cy;
  } cases[] = {
      {nullptr, nullptr, Px(8665), Px(5700)},
      {"12000", "8000", Px(12000), Px(8000)},
      {"wide", "", Px(8665), Px(5700)},
      {"32767", "99999", std::min(Px(32767), workW), std::min(Px(32767), workH)},
      {"100", "100", Px(8665), Px(5700)},  // never below the smallest size
  };
  for (const auto& c : cases) {
    kerneltest::ClearKernelSettings();
    if (c.width) common::SaveSetting("Kernel", "FlexGrid", "Width", c.width);
    if (c.height) common::SaveSetting("Kernel", "FlexGrid", "Height", c.height);
    auto& form = Open();
    SIZE size = kerneltest::WindowPixels(form.hwnd());
    EXPECT_EQ(size.cx, c.cx) << (c.width ? c.width : "(none)");
    EXPECT_EQ(size.cy, c.cy) << (c.height ? c.height : "(none)");
    RECT r;
    GetWindowRect(form.hwnd(), &r);
    EXPECT_NEAR(r.left - mi.rcWork.left, mi.rcWork.right - r.right, 1) << "centred";
    EXPECT_TRUE(form.settingsLoaded());
    Close();
  }
}

TEST_F(EditorForm, StartedWithACommandLineTheStoredSizeIsNotUsed) {
  common::SaveSetting("Kernel", "FlexGrid", "Width", "12000");
  common::SaveSetting("Kernel", "FlexGrid", "Height", "8000");
  common::SaveSetting("Kernel", "FlexGrid", "CantDecreaseWidth", "-1");
  common::SaveSetting("Kernel", "FlexGrid", "CantIncreaseHeight", "-1");
  auto& form = Open(true);
  SIZE size = kerneltest::WindowPixels(form.hwnd());
  EXPECT_EQ(size.cx, Px(8665));
  EXPECT_EQ(size.cy, Px(5700));
  EXPECT_FALSE(form.settingsLoaded());
  Close();
  // Unloading writes the size the window had; the flags stay as they were.
  EXPECT_EQ(Stored("FlexGrid", "Width"), std::to_string(MulDiv(Px(8665), 1440, Px(1440))));
  EXPECT_EQ(Stored("FlexGrid", "Height"), std::to_string(MulDiv(Px(5700), 1440, Px(1440))));
  EXPECT_EQ(Stored("FlexGrid", "CantDecreaseWidth"), "-1");
  EXPECT_EQ(Stored("FlexGrid", "CantIncreaseHeight"), "-1");
  EXPECT_EQ(Stored("FlexGrid", "CantIncreaseWidth"), "0");
}

TEST_F(EditorForm, ClosingWritesEverySetting) {
  auto& form = Open();
  const int cx = Px(11520), cy = Px(7200);
  SetWindowPos(form.hwnd(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(form.hwnd(), WM_COMMAND, IDM_VIEW_SHORTCUTS, 0);
  Close();
  EXPECT_EQ(state_.openForms, 0);
  EXPECT_EQ(Stored("viewshortcut", "laststate"), "False");
  EXPECT_EQ(Stored("viewtime", "laststate"), "True");
  EXPECT_EQ(Stored("FlexGrid", "Width"), std::to_string(MulDiv(cx, 1440, Px(1440))));
  EXPECT_EQ(Stored("FlexGrid", "Height"), std::to_string(MulDiv(cy, 1440, Px(1440))));
  // A resize at or above the smallest size clears the two decrease flags.
  EXPECT_EQ(Stored("FlexGrid", "CantDecreaseWidth"), "0");
  EXPECT_EQ(Stored("FlexGrid", "CantDecreaseHeight"), "0");
  EXPECT_EQ(Stored("FlexGrid", "CantIncreaseWidth"), "0");
  EXPECT_EQ(Stored("FlexGrid", "CantIncreaseHeight"), "0");
}

TEST_F(EditorForm, AMinimizedOrMaximizedWindowWritesItsNormalSize) {
  for (int show : {SW_MINIMIZE, SW_MAXIMIZE}) {
    kerneltest::ClearKernelSettings();
    auto& form = Open();
    SIZE normal = kerneltest::WindowPixels(form.hwnd());
    ShowWindow(form.hwnd(), show);
    Pump();
    Close();
    EXPECT_EQ(Stored("FlexGrid", "Width"), std::to_string(MulDiv(normal.cx, 1440, Px(1440)))) << show;
    EXPECT_EQ(Stored("FlexGrid", "Height"), std::to_string(MulDiv(normal.cy, 1440, Px(1440)))) << show;
  }
}

TEST_F(EditorForm, TheTreeFrameGrowsAndShrinksWithTheWindow) {
  auto& form = Open();
  const SIZE design = form.treeFrameSize();
  EXPECT_EQ(design.cx, form.simpleFrameSize().cx);
  const SIZE start = kerneltest::WindowPixels(form.hwnd());
  SetWindowPos(form.hwnd(), nullptr, 0, 0, start.cx + Px(1440), start.cy + Px(720), SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_NEAR(form.treeFrameSize().cx, design.cx + 1440, 30);
  EXPECT_NEAR(form.treeFrameSize().cy, design.cy + 720, 30);
  RECT frame;
  GetWindowRect(form.controls().frameTreeView, &frame);
  EXPECT_NEAR(frame.right - frame.left, Px(static_cast<int>(form.treeFrameSize().cx)), 1);
  // Back down, and below: never smaller than the simple-command frame.
  SetWindowPos(form.hwnd(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  EXPECT_NEAR(form.treeFrameSize().cx, design.cx, 30);
  EXPECT_GE(form.treeFrameSize().cx, form.simpleFrameSize().cx);
  EXPECT_GE(form.treeFrameSize().cy, form.simpleFrameSize().cy);
  SIZE snapped = kerneltest::WindowPixels(form.hwnd());
  EXPECT_EQ(snapped.cx, Px(8665));
  EXPECT_EQ(snapped.cy, Px(5700));
}

TEST_F(EditorForm, FramesAreCentredAndTheTreeFitsItsFrame) {
  auto& form = Open();
  RECT client, frame, tree;
  GetClientRect(form.hwnd(), &client);
  MapWindowPoints(form.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  GetWindowRect(form.controls().frameTreeView, &frame);
  GetWindowRect(form.controls().TreeView, &tree);
  EXPECT_NEAR(frame.left - client.left, client.right - frame.right, 2);
  EXPECT_GT(tree.left, frame.left);
  EXPECT_LT(tree.right, frame.right);
  EXPECT_GT(tree.top, frame.top);
  EXPECT_LT(tree.bottom, frame.bottom);
  const int fw = static_cast<int>(form.treeFrameSize().cx), fh = static_cast<int>(form.treeFrameSize().cy);
  EXPECT_NEAR(tree.right - tree.left, Px(fw - 325), 1);
  EXPECT_NEAR(tree.bottom - tree.top, Px(fh - 500), 1);
}

TEST_F(EditorForm, TheBackgroundFollowsTheThemeAndStaysBehindTheFrames) {
  for (bool theme : {true, false}) {
    state_.themeOn = theme;
    auto& form = Open();
    HWND flash = form.controls().flash;
    EXPECT_EQ(IsWindowVisible(flash) != FALSE, theme);
    EXPECT_EQ(GetWindow(flash, GW_HWNDNEXT), nullptr) << "last in window order, painted first";
    Close();
  }
}

TEST_F(EditorForm, SimpleRegisterSwapsTheFramesForTheEditor) {
  install_->db().Run(
      "INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
      "VALUES (42, 0, 1, 'd:\\docs', NULL, NULL, 'open docs')");
  state_.currentCommandId = 42;
  auto& form = Open(true);
  form.SimpleRegister();
  EXPECT_TRUE(IsWindowVisible(form.controls().frameAddSimple));
  EXPECT_FALSE(IsWindowVisible(form.controls().frameTreeView));
  EXPECT_EQ(Panel(3), L"Editing simple command");
  EXPECT_EQ(prompttest::ControlText(form.controls().txtMainObject), L"d:\\docs");
  EXPECT_EQ(prompttest::ControlText(form.controls().txtCmdFinal), L"open docs");
  EXPECT_EQ(prompttest::ControlText(form.hwnd()), L"Editing command \"open docs\"");
  for (int b : {1, 2, 3, 11, 13}) EXPECT_FALSE(form.toolbar().IsEnabled(b)) << b;
  for (int b : {5, 7, 9}) EXPECT_TRUE(form.toolbar().IsEnabled(b)) << b;
}

TEST_F(EditorForm, AReloadRequestLetsItsSenderGoThenShowsWhatAnotherProgramAdded) {
  auto& form = Open();
  const store::Database* before = state_.db.get();
  ASSERT_EQ(form.commandsTree().Count(), 0);
  {
    harness::TestInstall* install = install_.get();
    store::Database other(store::OpenStoreIn(install->folder()));
    other.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, 'c:\\x.exe', 'added')");
  }
  // Sent as Sentrix sends it: the answer comes before the reload.
  SendMessageW(form.controls().TreeView, WM_KEYDOWN, VK_F5, 0);
  EXPECT_EQ(form.commandsTree().Count(), 0);
  EXPECT_TRUE(PumpUntil([&] { return form.commandsTree().Count() == 1; }));
  EXPECT_NE(state_.db.get(), before) << "the store was opened again";
  EXPECT_EQ(Panel(3), L"");
}

TEST_F(EditorForm, ClosingAfterAProgramStartEndsOrGoesOnToTheWizardsChoices) {
  harness::TestInstall install;
  struct Case {
    bool wantsShortcut, wantsSchedule, animation;
  } cases[] = {
      {false, false, false},
      {true, false, false},
      {true, false, true},  // no keyboard.avi here: the plain form opens instead
      {false, true, false},
  };
  for (const auto& c : cases) {
    state_ = kernel::ModStructs();
    state_.quitWithLastForm = false;
    state_.db = std::make_unique<store::Database>(store::OpenStoreIn(install.folder()));
    state_.commandLineIsProgram = true;
    state_.currentCommandId = 5;
    state_.wizardWantsShortcut = c.wantsShortcut;
    state_.wizardWantsSchedule = c.wantsSchedule;
    state_.keyboardAnimationOn = c.animation;
    auto& form = Open(true);
    HWND w = form.hwnd();
    {
      // The shortcut dialog is modal: closed from a thread of its own.
      bool plain = false;
      std::thread closer;
      if (c.wantsShortcut)
        closer = std::thread([&] {
          HWND dialog = nullptr;
          harness::WaitFor([&] {
            dialog = FindWindowW(L"ThunderRT6FormDC", L"Orvane Keyboard Shortcut Registration");
            return dialog && IsWindowVisible(dialog);
          });
          if (!dialog) return;
          plain = GetDlgItem(dialog, IDC_CMD_SET) != nullptr;
          PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
      SendMessageW(w, WM_CLOSE, 0, 0);
      if (closer.joinable()) closer.join();
      EXPECT_EQ(plain, c.wantsShortcut);
    }
    Pump();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(state_.singleTaskDialog, c.wantsShortcut);
    EXPECT_EQ(state_.db != nullptr, c.wantsSchedule) << "the store stays open only for the schedule editor";
    if (c.wantsSchedule) {
      HWND schedule = FindWindowW(L"ThunderRT6FormDC", L"Orvane Schedule");
      ASSERT_NE(schedule, nullptr) << "the schedule editor stays open, modeless";
      EXPECT_EQ(GetWindow(schedule, GW_OWNER), nullptr);
      SendMessageW(schedule, WM_CLOSE, 0, 0);
      EXPECT_EQ(state_.db, nullptr) << "and closes the store when it closes";
    }
    form_.reset();
  }
}

TEST(ReopenDatabase, ANewConnectionReplacesTheOldOnlyWhenItOpens) {
  harness::TestInstall install;
  kernel::ModStructs state;
  state.programFolder = install.folder();
  state.db = std::make_unique<store::Database>(store::OpenStoreIn(install.folder()));
  state.db->Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 5, 'bin')");
  const store::Database* before = state.db.get();
  kernel::ReopenDatabase(state);
  ASSERT_NE(state.db, nullptr);
  EXPECT_NE(state.db.get(), before) << "a connection of its own";
  EXPECT_EQ(state.db->QueryInt("SELECT count(*) FROM Commands"), std::optional<int64_t>(1));

  const store::Database* good = state.db.get();
  state.programFolder = install.folder() + L"\\missing";
  EXPECT_THROW(kernel::ReopenDatabase(state), store::Error);
  EXPECT_EQ(state.db.get(), good);
  EXPECT_EQ(state.db->QueryInt("SELECT count(*) FROM Commands"), std::optional<int64_t>(1));
}

TEST_F(EditorForm, SizesInTwipsFollowTheWindowsDpi) {
  auto& form = Open();
  HWND w = form.hwnd();
  const UINT dpi = 144;
  auto at = [&](int twips) { return MulDiv(twips, static_cast<int>(dpi), 1440); };
  RECT r;
  GetWindowRect(w, &r);
  RECT suggested = {r.left, r.top, r.left + at(9000), r.top + at(6000)};
  SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  Pump();
  SIZE size = kerneltest::WindowPixels(w);
  EXPECT_EQ(size.cx, at(9000));
  EXPECT_EQ(size.cy, at(6000));
  // The smallest size and the tree's place are reckoned at the new DPI.
  SetWindowPos(w, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  Pump();
  size = kerneltest::WindowPixels(w);
  EXPECT_EQ(size.cx, at(8665));
  EXPECT_EQ(size.cy, at(5700));
  RECT tree;
  GetWindowRect(form.controls().TreeView, &tree);
  EXPECT_NEAR(tree.right - tree.left, at(static_cast<int>(form.treeFrameSize().cx) - 325), 1);
  Close();
  EXPECT_EQ(Stored("FlexGrid", "Width"), std::to_string(MulDiv(at(8665), 1440, static_cast<int>(dpi))));
  EXPECT_EQ(Stored("FlexGrid", "Height"), std::to_string(MulDiv(at(5700), 1440, static_cast<int>(dpi))));
}

namespace {

constexpr UINT kFail = WM_APP + 40;

// The editor with one message whose handling fails, as a store error inside
// a handler would: wp 0 throws a standard exception, anything else another.
class FailingForm : public kernel::FrmCommands {
 public:
  using FrmCommands::FrmCommands;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == kFail) {
      if (wp == 0) throw std::runtime_error("the commands tree could not be read");
      throw 7;
    }
    return FrmCommands::HandleMessage(msg, wp, lp);
  }
};

}  // namespace

TEST_F(EditorForm, AFailureInsideAMessageIsShownAndTheEditorGoesOn) {
  form_ = std::make_unique<FailingForm>(state_);
  ASSERT_TRUE(form_->Create());
  form_->Load();
  HWND w = form_->hwnd();
  struct Case {
    WPARAM kind;
    const wchar_t* text;
  } cases[] = {
      {0, L"Orvane met an unexpected failure: the commands tree could not be read."},
      {1, L"Orvane met an unexpected failure: unknown failure."},
  };
  for (const auto& c : cases) {
    kerneltest::BoxAnswerer answer(L"Orvane Warning");
    EXPECT_EQ(SendMessageW(w, kFail, c.kind, 0), 0);
    const auto box = answer.Answered();
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.owner, w);
  }
  SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + 1, BN_CLICKED), 0);
  EXPECT_EQ(Panel(3), L"Adding simple command") << "the editor still answers";
  EXPECT_TRUE(IsWindowVisible(w));
}
