// Kernel started as the other programs start it: exact command lines from
// an install folder, then the store, the windows and the messages it shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "common/text_rules.h"
#include "common/win32/text.h"
#include "kernel/resource.h"
#include "kernel/tests/kernel_test_support.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using harness::TestInstall;

namespace {

constexpr const wchar_t* kForm = L"ThunderRT6FormDC";
constexpr const wchar_t* kTitle = L"Orvane Kernel";
const std::wstring kTwelve(12, L' ');
const std::wstring kEight(8, L' ');

using common::Narrow;

class KernelStart : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::ClearKernelSettings();
    kerneltest::SetTheme(false);
  }
  void TearDown() override { kerneltest::ClearKernelSettings(); }

  HWND WaitForEditor(const harness::Process& p, std::chrono::milliseconds deadline = 30s) {
    HWND form = nullptr;
    harness::WaitFor([&] { return (form = harness::FindProcessWindow(p.id(), kForm, kTitle)) != nullptr && IsWindowVisible(form); },
                     deadline);
    return form;
  }
  // Closes the editor as the user does and waits for the end of its process.
  static void CloseEditor(HWND form, const harness::Process& p) {
    PostMessageW(form, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(20s, &code));
    EXPECT_EQ(code, 0u);
  }
  static int64_t CommandCount(TestInstall& install) {
    install.Reopen();
    return install.db().QueryInt("SELECT count(*) FROM Commands").value_or(-1);
  }

  tallytest::StateKeeper keeper_;
};

}  // namespace

TEST_F(KernelStart, AnEmptyCommandLineOpensTheEditorWithItsTree) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  for (const std::wstring& line : {std::wstring(), kTwelve, std::wstring(L"kernel.exe")}) {
    auto p = install.Run(L"kernel.exe", line);
    HWND form = WaitForEditor(p);
    ASSERT_NE(form, nullptr) << '"' << Narrow(line) << '"';
    EXPECT_TRUE(harness::WaitFor([&] { return IsWindowVisible(GetDlgItem(form, IDC_FRAME_TREE_VIEW)) != FALSE; }, 10s));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, IDC_FRAME_ADD_SIMPLE)));
    HWND bar = GetDlgItem(form, IDC_STATUSBAR1);
    EXPECT_EQ(kerneltest::RemotePanelText(bar, 3), L"");
    // Without stored settings: 8665 by 5700 twips.
    SIZE size = kerneltest::WindowPixels(form);
    EXPECT_EQ(size.cx, kerneltest::ScreenPixels(8665));
    EXPECT_EQ(size.cy, kerneltest::ScreenPixels(5700));
    // A box of the start would stand before the main message loop. A posted
    // message is taken only by a message loop, so once the minimize posted
    // now has been handled, any box of the start is there to be seen.
    ASSERT_TRUE(PostMessageW(form, WM_SYSCOMMAND, SC_MINIMIZE, 0));
    EXPECT_TRUE(harness::WaitFor([&] { return IsIconic(form) != FALSE; }, 10s));
    EXPECT_EQ(harness::FindProcessWindow(p.id(), L"#32770", nullptr), nullptr) << "no message box";
    CloseEditor(form, p);
  }
  EXPECT_EQ(CommandCount(install), 0);
}

TEST_F(KernelStart, OtherProgramsSearchesReachTheCommandsTree) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  auto p = install.Run(L"kernel.exe", L"");
  HWND form = WaitForEditor(p);
  ASSERT_NE(form, nullptr);
  const kerneltest::Walk walks[] = {
      {"scheduler refresh", nullptr, nullptr, nullptr},  // by title, first and next of each class
      {"maintenance refresh", kForm, L"", L""},         // frames and tree with an empty title
      {"prospects refresh", kForm, L"", nullptr},
      {"any title", kForm, nullptr, nullptr},
  };
  for (const auto& walk : walks) {
    HWND frame = nullptr, firstTree = nullptr;
    HWND tree = kerneltest::FindCommandsTree(walk, &frame, &firstTree);
    ASSERT_NE(tree, nullptr) << walk.who;
    EXPECT_EQ(GetParent(frame), form) << walk.who;
    EXPECT_EQ(GetDlgCtrlID(frame), IDC_FRAME_TREE_VIEW) << walk.who;
    EXPECT_EQ(GetDlgCtrlID(firstTree), IDC_TREE_VIEW_NEW_GROUP) << walk.who;
    EXPECT_EQ(GetDlgCtrlID(tree), IDC_TREE_VIEW) << walk.who;
    EXPECT_GT(SendMessageW(tree, TVM_GETINDENT, 0, 0), 0) << walk.who << ": a working tree view";
  }
  HWND tree = kerneltest::FindCommandsTree(walks[0]);
  // The reload request, sent and posted: handled without harm while no node is selected.
  DWORD_PTR result = 0;
  EXPECT_NE(SendMessageTimeoutW(tree, WM_KEYDOWN, VK_F5, 0, SMTO_ABORTIFHUNG, 10000, &result), 0);
  EXPECT_TRUE(PostMessageW(tree, WM_KEYDOWN, VK_F5, 0));
  EXPECT_NE(SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result), 0);
  EXPECT_TRUE(p.Running());
  CloseEditor(form, p);
}

TEST_F(KernelStart, CommandIdsOpenThatCommandInTheSimpleEditor) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand) VALUES (12, 0, 1, ?, ?)",
                   "d:\\docs", "open docs");
  for (const std::wstring& line : {kTwelve + L"M=12", kTwelve + L"P=12", kTwelve + L"12", std::wstring(L"kernel.exe 12")}) {
    auto p = install.Run(L"kernel.exe", line);
    HWND form = nullptr;
    ASSERT_TRUE(harness::WaitFor([&] {
      return (form = harness::FindProcessWindow(p.id(), kForm, L"Editing command \"open docs\"")) && IsWindowVisible(form);
    }, 30s)) << Narrow(line);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(form, IDC_FRAME_ADD_SIMPLE))) << Narrow(line);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(form, IDC_FRAME_TREE_VIEW))) << Narrow(line);
    EXPECT_EQ(kerneltest::RemotePanelText(GetDlgItem(form, IDC_STATUSBAR1), 3), L"Editing simple command");
    HWND frame = GetDlgItem(form, IDC_FRAME_ADD_SIMPLE);
    wchar_t text[256] = {};
    SendMessageW(GetDlgItem(frame, IDC_TXT_MAIN_OBJECT), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"d:\\docs");
    CloseEditor(form, p);
  }
  EXPECT_EQ(CommandCount(install), 1);
}

TEST_F(KernelStart, CancelAfterACommandLineStartAsksAndDeletesTheCommandCompletely) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand) VALUES (7, 0, 1, ?, ?)",
                   "d:\\docs", "open docs");
  install.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand) VALUES (8, 1, 0, 'docs group')");
  install.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (8, 7)");
  store::IndexCommandWords(install.db(), "open docs");
  for (int answer : {IDNO, IDYES}) {
    auto p = install.Run(L"kernel.exe", kTwelve + L"M=7");
    HWND form = nullptr;
    ASSERT_TRUE(harness::WaitFor([&] { return (form = harness::FindProcessWindow(p.id(), kForm, nullptr)) && IsWindowVisible(form); }, 30s));
    PostMessageW(GetDlgItem(GetDlgItem(form, IDC_FRAME_ADD_SIMPLE), IDC_CMD_CANCEL), BM_CLICK, 0, 0);
    HWND box = nullptr;
    ASSERT_TRUE(harness::WaitFor([&] { return (box = harness::FindProcessWindow(p.id(), L"#32770", L"Orvane")) != nullptr; }));
    wchar_t text[256] = {};
    GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 256);
    EXPECT_STREQ(text, L"Would you like to delete this command ?");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(20s, &code));
    install.Reopen();
    const bool kept = answer == IDNO;
    EXPECT_EQ(CommandCount(install), kept ? 2 : 0) << "Yes: the row and the group it emptied";
    EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM WordGroups WHERE IdCommand = 7"), kept ? 2 : 0);
    EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM CommandGroups"), kept ? 1 : 0);
  }
}

TEST_F(KernelStart, AModuleTitleMakesOneModuleCommandAndReusesIt) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  struct Module {
    const wchar_t* title;
    const wchar_t* program;
  } modules[] = {{L"Orvane Maintenance", L"Maintenance.exe"}, {L"Orvane Prospects", L"Prospects.exe"}};
  int64_t rows = 0;
  for (const auto& m : modules) {
    int64_t id = 0;
    for (int start = 0; start < 2; ++start) {
      auto p = install.Run(L"kernel.exe", kEight + m.title);
      // The schedule editor of the module command; closing it ends Kernel.
      const std::wstring title = L"Editing scheduled time for \"" + std::wstring(m.title) + L"\"";
      HWND editor = nullptr;
      EXPECT_TRUE(harness::WaitFor([&] { return (editor = harness::FindProcessWindow(p.id(), kForm, title.c_str())); }, 30s))
          << Narrow(m.title);
      if (editor) PostMessageW(editor, WM_CLOSE, 0, 0);
      DWORD code = 99;
      ASSERT_TRUE(p.Wait(20s, &code)) << Narrow(m.title);
      EXPECT_EQ(code, 0u);
      install.Reopen();
      auto row = install.db().Prepare(
          "SELECT IdCommand, type, typeMainObject, mainObject, typeParameter, parameter FROM Commands "
          "WHERE userCommand = ?");
      row.Bind(Narrow(m.title));
      ASSERT_TRUE(row.Step()) << Narrow(m.title);
      if (start == 0) id = row.Int64(0);
      EXPECT_EQ(row.Int64(0), id) << "the second start reuses the row";
      EXPECT_EQ(row.Int(1), 4);
      EXPECT_EQ(row.Int(2), 2);
      EXPECT_EQ(row.Text(3), common::AsciiLowered(Narrow(install.Path(m.program))));
      EXPECT_TRUE(row.IsNull(4));
      EXPECT_TRUE(row.IsNull(5));
      EXPECT_FALSE(row.Step()) << "exactly one row";
    }
    ++rows;
    EXPECT_EQ(CommandCount(install), rows);
  }
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM WordGroups"), std::optional<int64_t>(0));
  EXPECT_EQ(kerneltest::CountWindows(kForm, kTitle), 0) << "the editor window is not opened";
}

TEST_F(KernelStart, ScheduleAndIdOpensTheScheduleEditorOnThatCommand) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  install.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand) VALUES (12, 0, 1, ?, ?)",
                   "d:\\docs", "open docs");
  install.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand) VALUES (7, 0, 0, ?, ?)",
                   "c:\\mail.exe", "read mail");
  struct Case {
    std::wstring line;
    const wchar_t* title;
  } cases[] = {
      {kTwelve + L"Schedule-12", L"Editing scheduled time for \"open docs\""},
      {kTwelve + L"Schedule-7", L"Editing scheduled time for \"read mail\""},
  };
  for (const auto& c : cases) {
    auto p = install.Run(L"kernel.exe", c.line);
    HWND editor = nullptr;
    EXPECT_TRUE(harness::WaitFor([&] { return (editor = harness::FindProcessWindow(p.id(), kForm, c.title)); }, 30s))
        << Narrow(c.line);
    if (editor) PostMessageW(editor, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(20s, &code)) << "Kernel ends with the editor";
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(CommandCount(install), 2);
  EXPECT_EQ(install.db().QueryInt("SELECT count(*) FROM Commands WHERE firstdate IS NOT NULL"), 0);
}

TEST_F(KernelStart, AnApostropheIsRefusedAndNothingIsCreated) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  for (const std::wstring& line : {kTwelve + L"x'y", kTwelve + L"M=x'y", kEight + L"C:\\it's\\tool.exe;x"}) {
    auto p = install.Run(L"kernel.exe", line);
    EXPECT_EQ(harness::DismissMessageBox(L"Orvane", 30s, p.id()), L"invalid character, can\u00b4t register.")
        << Narrow(line);
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(20s, &code));
    EXPECT_EQ(code, 0u);
  }
  EXPECT_EQ(CommandCount(install), 0);
  EXPECT_EQ(kerneltest::CountWindows(kForm, kTitle), 0);
}

TEST_F(KernelStart, AnythingElseGoesToTheResourceWizard) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  struct Case {
    std::wstring line;
    std::wstring reference;
  } cases[] = {
      {kEight + L"C:\\Tools\\app.exe;Untitled - Notepad", L"C:\\Tools\\app.exe"},
      {kTwelve + L"\"C:\\My Files\\report.doc\"", L"\"C:\\My Files\\report.doc\""},
      {kTwelve + L"'", L"'"},  // one apostrophe alone passes the check
      {kEight + L"orvane maintenance", L"orvane maintenance"},  // module titles are matched exactly
  };
  for (const auto& c : cases) {
    auto p = install.Run(L"kernel.exe", c.line);
    HWND wizard = nullptr;
    ASSERT_TRUE(harness::WaitFor(
        [&] { return (wizard = harness::FindProcessWindow(p.id(), kForm, L"Hatchway")) && IsWindowVisible(wizard); },
        30s))
        << Narrow(c.line);
    wchar_t text[512] = L"";
    SendMessageTimeoutW(GetDlgItem(wizard, IDC_WIZ_TXT_REFERENCE), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_EQ(std::wstring(text), c.reference) << Narrow(c.line);
    EXPECT_EQ(kerneltest::CountWindows(kForm, kTitle), 0) << "the editor window is not opened";
    // Cancel ends the wizard and, with it, Kernel.
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(IDC_WIZ_CMD_CANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(wizard, IDC_WIZ_CMD_CANCEL)));
    EXPECT_TRUE(p.Wait(20s)) << Narrow(c.line);
  }
  EXPECT_EQ(CommandCount(install), 0);
}

TEST_F(KernelStart, ASecondPlainStartBringsTheFirstForwardAndEnds) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  auto first = install.Run(L"kernel.exe", L"");
  HWND form = WaitForEditor(first);
  ASSERT_NE(form, nullptr);
  ShowWindow(form, SW_MINIMIZE);
  ASSERT_TRUE(harness::WaitFor([&] { return IsIconic(form) != FALSE; }, 10s));

  for (const std::wstring& line : {std::wstring(), kTwelve}) {
    auto second = install.Run(L"kernel.exe", line);
    DWORD code = 99;
    ASSERT_TRUE(second.Wait(30s, &code)) << "the second start leaves no process behind";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(harness::WaitFor([&] { return !IsIconic(form) && IsWindowVisible(form); }, 10s));
    EXPECT_EQ(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "not left topmost";
    EXPECT_EQ(kerneltest::CountWindows(kForm, kTitle), 1);
    ShowWindow(form, SW_MINIMIZE);
  }
  EXPECT_TRUE(first.Running());
  CloseEditor(form, first);
}

TEST_F(KernelStart, AHiddenEditorDoesNotStopANewInstance) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  auto first = install.Run(L"kernel.exe", L"");
  HWND firstForm = WaitForEditor(first);
  ASSERT_NE(firstForm, nullptr);
  ShowWindow(firstForm, SW_HIDE);
  ASSERT_TRUE(harness::WaitFor([&] { return !IsWindowVisible(firstForm); }, 10s));

  auto second = install.Run(L"kernel.exe", L"");
  HWND secondForm = WaitForEditor(second);
  ASSERT_NE(secondForm, nullptr);
  EXPECT_NE(secondForm, firstForm);
  EXPECT_FALSE(IsWindowVisible(firstForm));
  EXPECT_TRUE(first.Running());
  CloseEditor(secondForm, second);
  ShowWindow(firstForm, SW_SHOW);
  CloseEditor(firstForm, first);
}

TEST_F(KernelStart, AStartWithACommandLineIsAnInstanceOfItsOwn) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  auto first = install.Run(L"kernel.exe", L"");
  HWND firstForm = WaitForEditor(first);
  ASSERT_NE(firstForm, nullptr);
  auto second = install.Run(L"kernel.exe", kTwelve + L"Schedule-3");
  HWND editor = nullptr;
  EXPECT_TRUE(harness::WaitFor([&] { return (editor = harness::FindProcessWindow(second.id(), kForm, L"Orvane Schedule")); }, 30s))
      << "the schedule editor of a command that is not there";
  if (editor) PostMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_TRUE(second.Wait(20s));
  EXPECT_TRUE(first.Running());
  CloseEditor(firstForm, first);
}

TEST_F(KernelStart, AStoreThatCannotBeOpenedIsReportedAndEndsKernel) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  ASSERT_TRUE(DeleteFileW(install.Path(L"kernel.mdb").c_str()));
  for (const std::wstring& line : {std::wstring(), kTwelve + L"12", kEight + L"Orvane Maintenance"}) {
    auto p = install.Run(L"kernel.exe", line);
    std::wstring text = harness::DismissMessageBox(L"Orvane", 30s, p.id());
    EXPECT_NE(text.find(L"kernel.mdb"), std::wstring::npos) << Narrow(text);
    DWORD code = 0;
    EXPECT_TRUE(p.Wait(20s, &code));
    EXPECT_EQ(code, 1u);
  }
}

TEST_F(KernelStart, TheThemeSwitchShowsOrHidesTheBackground) {
  struct Case {
    bool themeOn;
    bool withLibrary;
    bool shown;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    TestInstall install(c.withLibrary ? std::initializer_list<const wchar_t*>{L"kernel.exe", L"tallyport.dll"}
                                      : std::initializer_list<const wchar_t*>{L"kernel.exe"});
    kerneltest::SetTheme(c.themeOn);
    auto p = install.Run(L"kernel.exe", L"");
    HWND form = WaitForEditor(p);
    ASSERT_NE(form, nullptr);
    HWND backdrop = GetDlgItem(form, IDC_FLASH);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(IsWindowVisible(backdrop) != FALSE, c.shown) << c.themeOn << c.withLibrary;
    CloseEditor(form, p);
  }
}

TEST_F(KernelStart, TheEditorComesBackAtItsStoredSize) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  auto p = install.Run(L"kernel.exe", L"");
  HWND form = WaitForEditor(p);
  ASSERT_NE(form, nullptr);
  const int cx = kerneltest::ScreenPixels(10080), cy = kerneltest::ScreenPixels(7200);
  SetWindowPos(form, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(harness::WaitFor([&] { return kerneltest::WindowPixels(form).cx == cx; }, 10s));
  CloseEditor(form, p);

  auto again = install.Run(L"kernel.exe", L"");
  HWND reopened = WaitForEditor(again);
  ASSERT_NE(reopened, nullptr);
  SIZE size = kerneltest::WindowPixels(reopened);
  EXPECT_EQ(size.cx, cx);
  EXPECT_EQ(size.cy, cy);
  // Below the smallest size the window snaps back to it.
  SetWindowPos(reopened, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(harness::WaitFor([&] {
    SIZE s = kerneltest::WindowPixels(reopened);
    return s.cx == kerneltest::ScreenPixels(8665) && s.cy == kerneltest::ScreenPixels(5700);
  }, 10s));
  CloseEditor(reopened, again);
}
