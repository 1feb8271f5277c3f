// Kernel's dialogs end to end: kernel.exe started as the other programs
// start it, its dialogs driven from this process, and a real Sentrix that
// runs what they set up: a schedule at its minute and a shortcut typed with
// SendInput.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/win32/text.h"
#include "kernel/resource.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/datetime.h"
#include "tally/tally.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using harness::TestInstall;

namespace {

constexpr const wchar_t* kForm = L"ThunderRT6FormDC";
constexpr const wchar_t* kSentrixOptions = L"Software\\Corvel\\Orvane\\Sentrix";
const std::wstring kTwelve(12, L' ');

store::DateTime LocalNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::wstring ClassOf(HWND w) {
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  return name;
}

// A visible top-level window of that process with that title, waited for.
HWND WaitForForm(const harness::Process& p, const std::wstring& title, std::chrono::milliseconds deadline = 30s) {
  HWND found = nullptr;
  harness::WaitFor([&] {
    found = harness::FindProcessWindow(p.id(), kForm, title.c_str());
    return found && IsWindowVisible(found);
  }, deadline);
  return found;
}

void Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

// The keys as the keyboard sends them to a window of another process.
void PostKeys(HWND to, const std::string& keys) {
  for (char c : keys)
    prompttest::PostKey(to, c == '\r' ? VK_RETURN : c == 27 ? VK_ESCAPE : prompttest::KeyFor(c));
}

class KernelDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::ClearKernelSettings();
    RegDeleteTreeW(HKEY_CURRENT_USER, kSentrixOptions);
    SetKeyboardAnimation(false);
  }
  void TearDown() override {
    if (sentrix_.valid() && sentrix_.Running()) {
      // Ended as Remover ends it, so that its hooks go with it.
      if (HWND w = harness::FindProcessWindow(sentrix_.id(), L"sentrix", L"Orvane Console")) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result);
      }
      if (!sentrix_.Wait(20s)) sentrix_.Kill();
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, kSentrixOptions);
    kerneltest::ClearKernelSettings();
  }

  static void SetKeyboardAnimation(bool on) {
    static tally::Library box(harness::BinFolder() + L"\\" + tally::kBoxFile);
    ASSERT_TRUE(box.SetKeybAnim(on));
  }

  // Sentrix with its store and Promptor replaced by the probe, which notes
  // the id lists that Sentrix runs.
  void StartSentrix(TestInstall& install) {
    for (const wchar_t* file : {L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) install.Copy(file);
    ASSERT_TRUE(CopyFileW(harness::Probe::ProgramPath().c_str(), install.Path(L"promptor.exe").c_str(), FALSE));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSentrixOptions, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD one = 1;  // no Quick Tips at the start
    RegSetValueExW(key, L"hasRegSuccess", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(key);
    // The sign that its start-up is over, hooks in place: it clears a
    // schedule that passed while it was not running, its last step.
    const int64_t passed = install.AddCommand("passed while not running", 0, "c:\\none.exe");
    install.db().Run("UPDATE Commands SET firstdate = '2001-01-01 10:00:00', interval = 0 WHERE IdCommand = ?", passed);
    sentrix_ = install.Run(L"sentrix.exe", L"");
    ASSERT_TRUE(harness::WaitFor([&] {
      return harness::FindProcessWindow(sentrix_.id(), L"sentrix", L"Orvane Console") != nullptr;
    }, 30s));
    ASSERT_TRUE(harness::WaitFor([&] {
      install.Reopen();
      return !install.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", passed).has_value();
    }, 30s)) << "sentrix.exe did not finish its start-up";
  }

  // The editor of a start without a command line, its tree's first node selected.
  HWND StartEditor(TestInstall& install, harness::Process& kernel) {
    kernel = install.Run(L"kernel.exe", L"");
    HWND form = WaitForForm(kernel, L"Orvane Kernel");
    if (form) harness::WaitFor([&] { return IsWindowVisible(GetDlgItem(form, IDC_FRAME_TREE_VIEW)) != FALSE; }, 10s);
    return form;
  }
  static void ClickShortcutButton(HWND editor) {
    PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + 4, BN_CLICKED), 0);
  }
  static void CloseAndWait(HWND form, const harness::Process& p) {
    PostMessageW(form, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(p.Wait(20s, &code));
    EXPECT_EQ(code, 0u);
  }

  tallytest::StateKeeper keeper_;
  harness::Probe probe_;
  harness::Process sentrix_;
};

HWND InFrame(HWND editor, int id) { return GetDlgItem(GetDlgItem(editor, IDC_FRAME1), id); }

}  // namespace

TEST_F(KernelDialogs, ScheduleAndIdOpensTheEditorRegisterWritesTheRowAndKernelEnds) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  // Stored for a day to come at midnight, so that the calendar shows that day.
  const store::DateTime day = LocalNow().AddMinutes(2 * 1440);
  const store::DateTime midnight{day.year, day.month, day.day, 0, 0, 0};
  const int64_t id = install.AddCommand("backup disk", 0, "c:\\backup.exe");
  install.db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", midnight.Text(), id);

  auto kernel = install.Run(L"kernel.exe", kTwelve + L"Schedule-" + std::to_wstring(id));
  HWND editor = WaitForForm(kernel, L"Editing scheduled time for \"backup disk\"");
  ASSERT_NE(editor, nullptr) << "the exact title Maintenance waits for";
  EXPECT_EQ(ClassOf(editor), kForm);
  EXPECT_EQ(GetWindow(editor, GW_OWNER), nullptr);
  EXPECT_EQ(SendMessageW(InFrame(editor, IDC_LIST_HOUR), LB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(InFrame(editor, IDC_LIST_TOTAL_DAY))) << "the small layout";

  // 08:05 that day, every 90 minutes without a limit.
  SendMessageW(InFrame(editor, IDC_LIST_HOUR), LB_SETCURSEL, 8, 0);
  SendMessageW(InFrame(editor, IDC_LIST_MINUTE), LB_SETCURSEL, 5, 0);
  SendMessageW(InFrame(editor, IDC_SCHEDULE_ADVANCED), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowVisible(InFrame(editor, IDC_LIST_TOTAL_DAY)));
  SendMessageW(InFrame(editor, IDC_LIST_TOTAL_DAY), LB_SETCURSEL, 0, 0);
  SendMessageW(InFrame(editor, IDC_LIST_TOTAL_HOUR), LB_SETCURSEL, 1, 0);
  SendMessageW(InFrame(editor, IDC_LIST_TOTAL_MINUTE), LB_SETCURSEL, 30, 0);
  SendMessageW(InFrame(editor, IDC_CHK_FOREVER), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(InFrame(editor, IDC_LIST_INTERVAL_HOUR)));
  PostMessageW(InFrame(editor, IDC_SCHEDULE_OK), BM_CLICK, 0, 0);

  DWORD code = 99;
  EXPECT_TRUE(kernel.Wait(20s, &code)) << "a Kernel started for the editor alone ends with it";
  EXPECT_EQ(code, 0u);
  install.Reopen();
  auto row = install.db().Prepare("SELECT firstdate, lastdate, interval FROM Commands WHERE IdCommand = ?");
  row.Bind(id);
  ASSERT_TRUE(row.Step());
  EXPECT_EQ(row.OptText(0), (store::DateTime{day.year, day.month, day.day, 8, 5, 0}.Text()));
  EXPECT_EQ(row.OptText(1), std::nullopt);
  EXPECT_EQ(row.OptInt64(2), 90);
  EXPECT_EQ(kerneltest::CountWindows(kForm, L"Orvane Kernel"), 0) << "the editor window never opened";
}

TEST_F(KernelDialogs, AScheduleSetHereIsRunByARealSentrixAtItsMinute) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t id = install.AddCommand("run at its minute", 0, "c:\\none.exe");
  ASSERT_NO_FATAL_FAILURE(StartSentrix(install));

  // The next minute that leaves time to register, on today's calendar
  // (past the day's last minutes, the next day's).
  store::DateTime now = LocalNow();
  if (now.hour == 23 && now.minute >= 58) {
    harness::WaitFor([&] { return LocalNow().day != now.day; }, 150s, 500ms);
    now = LocalNow();
  }
  store::DateTime due = now.WithSecond(0).AddMinutes(now.second < 45 ? 1 : 2);
  auto kernel = install.Run(L"kernel.exe", kTwelve + L"Schedule-" + std::to_wstring(id));
  HWND editor = WaitForForm(kernel, L"Editing scheduled time for \"run at its minute\"");
  ASSERT_NE(editor, nullptr);
  SendMessageW(InFrame(editor, IDC_LIST_HOUR), LB_SETCURSEL, static_cast<WPARAM>(due.hour), 0);
  SendMessageW(InFrame(editor, IDC_LIST_MINUTE), LB_SETCURSEL, static_cast<WPARAM>(due.minute), 0);
  PostMessageW(InFrame(editor, IDC_SCHEDULE_OK), BM_CLICK, 0, 0);
  ASSERT_TRUE(kernel.Wait(20s));
  install.Reopen();
  ASSERT_EQ(install.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", id), due.Text());
  EXPECT_EQ(install.db().QueryInt("SELECT interval FROM Commands WHERE IdCommand = ?", id), 0);

  // Sentrix's scheduler looks every few seconds and runs the row in its minute.
  ASSERT_TRUE(probe_.WaitForRecords(1, 100s)) << "due " << due.Text();
  const auto records = probe_.Records();
  EXPECT_EQ(records[0].commandLine, kTwelve + L"-" + std::to_wstring(id));
  const store::DateTime ran = LocalNow();
  EXPECT_GE(ran, due);
  EXPECT_TRUE(harness::WaitFor([&] {
    install.Reopen();
    return !install.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", id).has_value();
  })) << "a single run clears its schedule";
}

TEST_F(KernelDialogs, AShortcutSetInTheDialogIsTypedToARealSentrixAndRunsItsCommand) {
  TestInstall install({L"kernel.exe", L"tallyport.dll"});
  const int64_t id = install.AddCommand("run by shortcut", 0, "c:\\none.exe");
  harness::Process kernel;
  HWND editor = StartEditor(install, kernel);
  ASSERT_NE(editor, nullptr);
  ClickShortcutButton(editor);
  HWND dialog = WaitForForm(kernel, L"Editing shortcut for \"run by shortcut\"");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), editor);
  EXPECT_NE(GetDlgItem(dialog, IDC_CMD_SET), nullptr) << "the plain form while the animation is off";
  PostKeys(dialog, "q7\r");
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }));
  install.Reopen();
  ASSERT_EQ(install.db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id), "Q7");
  EXPECT_TRUE(harness::WaitFor([&] {
    const auto labels = kerneltest::RemoteTreeLabels(kerneltest::FindCommandsTree({"tree", kForm, nullptr, nullptr}));
    return labels.size() == 1 && labels[0] == L"run by shortcut <Ctrl-Shift Q7>";
  })) << "the tree shows the new shortcut";
  CloseAndWait(editor, kernel);

  ASSERT_NO_FATAL_FAILURE(StartSentrix(install));
  Key(VK_LCONTROL, false);
  Key(VK_LSHIFT, false);
  for (WORD k : {WORD('Q'), WORD('7')}) {
    Key(k, false);
    Key(k, true);
  }
  Key(VK_LSHIFT, true);
  Key(VK_LCONTROL, true);
  ASSERT_TRUE(probe_.WaitForRecords(1, 30s));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"-" + std::to_wstring(id));
}

TEST_F(KernelDialogs, TheAnimatedFormPlaysItsClipAndReachesTheKeyboardPicture) {
  TestInstall install({L"kernel.exe", L"tallyport.dll", L"keyboard.avi"});
  ASSERT_NO_FATAL_FAILURE(SetKeyboardAnimation(true));
  const int64_t id = install.AddCommand("open docs", 1, "d:\\docs");
  harness::Process kernel;
  HWND editor = StartEditor(install, kernel);
  ASSERT_NE(editor, nullptr);
  ClickShortcutButton(editor);
  HWND intro = WaitForForm(kernel, L"Orvane Keyboard Shortcut Registration");
  ASSERT_NE(intro, nullptr);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(intro, IDC_MP))) << "the clip plays first";
  HWND dialog = WaitForForm(kernel, L"Editing shortcut for \"open docs\"");
  ASSERT_EQ(dialog, intro) << "the same form, after its intro";
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_MP)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_PICTURE1)));
  EXPECT_EQ(GetDlgItem(dialog, IDC_CMD_SET), nullptr);
  HWND label = GetDlgItem(dialog, IDC_LBL_COMANDO);
  EXPECT_EQ(prompttest::ControlText(label), L"<Ctrl-Shift >");
  PostKeys(dialog, "z");
  EXPECT_TRUE(harness::WaitFor([&] { return prompttest::ControlText(label) == L"<Ctrl-Shift Z>"; }, 10s));
  // A click on the picture's 5 (top 2280, left 3510, 435 x 255 twips).
  const int x = kerneltest::ScreenPixels(3510 + 200), y = kerneltest::ScreenPixels(2280 + 120);
  PostMessageW(GetDlgItem(dialog, IDC_PICTURE1), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  EXPECT_TRUE(harness::WaitFor([&] { return prompttest::ControlText(label) == L"<Ctrl-Shift Z5>"; }, 10s));
  PostKeys(dialog, "\x1b");
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }));
  install.Reopen();
  EXPECT_EQ(install.db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id), std::nullopt);
  EXPECT_EQ(kerneltest::RemotePanelText(GetDlgItem(editor, IDC_STATUSBAR1), 3), L"") << "emptied when it closes";
  CloseAndWait(editor, kernel);
}
