// sentrix.exe itself, started from a test install with exact command
// lines: single instance, the start switch, shutdown from another process,
// options kept in the registry across runs, the companion, the menu
// commands, the console window, the Quick Tips, and a command store that
// is missing at start and appears later.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <list>
#include <map>
#include <optional>

#include "common/argtext.h"
#include "common/win32/text.h"
#include "sentrix/tests/app_test_support.h"
#include "tally/tally.h"
#include "tally/tests/state_keeper.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";
const wchar_t* const kOptionNames[] = {L"OnStartup", L"keyboardAnim", L"hasRegSuccess", L"BeepOn",
                                       L"DragDrop",  L"AltInsert",    L"AltPlus",       L"AltMinus",
                                       L"AltDivide", L"AltMultiply",  L"ThemeActive"};

std::optional<DWORD> StoredOption(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kOptionsKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void StoreOption(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

bool MappingExists() {
  HANDLE m = OpenFileMappingW(FILE_MAP_READ, FALSE, L"ZEZOZUVUVODI20");
  if (m) CloseHandle(m);
  return m != nullptr;
}

class SentrixE2E : public ::testing::Test {
 protected:
  SentrixE2E() : install_({L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    apptest::CopyProbeAsPrograms(install_.folder() + L"\\");
  }
  ~SentrixE2E() override {
    for (auto& run : runs_) EndRun(run);
    install_.KillAll();
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
  }

  // Starts sentrix.exe with an exact command line.
  harness::Process& Start(const std::wstring& commandLine) {
    runs_.push_back(install_.Run(L"sentrix.exe", commandLine));
    return runs_.back();
  }
  static void EndRun(harness::Process& run) {
    if (!run.Running()) return;
    if (!apptest::EndAsRemoverDoes(run)) run.Kill();
  }
  // Sent, so that it has been handled before anything sent after it.
  static void Command(HWND window, UINT id) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0, SMTO_ABORTIFHUNG, 10000, &result);
  }
  // Posted, for commands that open a modal window.
  static void PostCommand(HWND window, UINT id) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
  std::wstring Folder() const { return install_.folder() + L"\\"; }

  tallytest::StateKeeper sharedState_;
  harness::Probe probe_;
  harness::TestInstall install_;
  std::list<harness::Process> runs_;  // a list: references to runs stay valid
};

TEST_F(SentrixE2E, SecondInstanceEndsSilentlyAndTheFirstRuns) {
  StoreOption(L"hasRegSuccess", 1);
  auto& first = Start(L"");
  HWND window = apptest::SentrixWindowOf(first);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(MappingExists());
  auto& second = Start(L"");
  DWORD code = 99;
  ASSERT_TRUE(second.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(harness::FindProcessWindow(second.id(), nullptr, nullptr), nullptr);
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(apptest::SentrixWindowOf(first, 1s), window);
}

TEST_F(SentrixE2E, StartSwitchAgainstOnStartup) {
  struct Case {
    const wchar_t* commandLine;
    bool onStartup;
    bool runs;
  };
  const Case cases[] = {
      {L"sentrix.exe /S", false, false}, {L"sentrix.exe /S", true, true}, {L"   /S", false, false},
      {L"sentrix.exe /U", false, true},  {L"sentrix.exe", false, true},   {L"sentrix.exe /s", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.commandLine) + (c.onStartup ? L" with OnStartup on" : L" with OnStartup off"));
    RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
    StoreOption(L"hasRegSuccess", 1);
    if (c.onStartup) StoreOption(L"OnStartup", 1);
    auto& run = Start(c.commandLine);
    if (c.runs) {
      EXPECT_NE(apptest::SentrixWindowOf(run), nullptr);
      DWORD code = 99;
      EXPECT_TRUE(apptest::EndAsRemoverDoes(run, &code));
      EXPECT_EQ(code, 0u);
    } else {
      DWORD code = 99;
      ASSERT_TRUE(run.Wait(20s, &code));
      EXPECT_EQ(code, 0u);
      EXPECT_FALSE(MappingExists()) << "a quiet end leaves no instance behind";
    }
  }
}

TEST_F(SentrixE2E, FirstRunWithNothingStoredEndsAtOnceForSlashS) {
  auto& run = Start(L"sentrix.exe /S");
  DWORD code = 99;
  ASSERT_TRUE(run.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(StoredOption(L"OnStartup").has_value()) << "nothing is written by a start that ends at once";
}

TEST_F(SentrixE2E, DestroyFromAnotherProcessSavesEndsAndFreesTheInstance) {
  StoreOption(L"hasRegSuccess", 1);
  StoreOption(L"AltPlus", 5);  // any non-zero value is on, and saved as 1
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  Command(window, 32795);  // sound on
  Command(window, 32797);  // keypad minus on
  DWORD code = 99;
  ASSERT_TRUE(apptest::EndAsRemoverDoes(run, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_FALSE(MappingExists());
  const std::map<std::wstring, DWORD> expected = {{L"BeepOn", 1}, {L"AltMinus", 1}, {L"AltPlus", 1},
                                                  {L"hasRegSuccess", 1}};
  for (const wchar_t* name : kOptionNames) {
    auto it = expected.find(name);
    EXPECT_EQ(StoredOption(name), std::optional<DWORD>(it == expected.end() ? 0 : it->second)) << name;
  }
  // A new Sentrix can start now.
  auto& again = Start(L"");
  EXPECT_NE(apptest::SentrixWindowOf(again), nullptr);
}

TEST_F(SentrixE2E, ToggleIsSavedAtShutdownAndReadAtTheNextStart) {
  StoreOption(L"hasRegSuccess", 1);
  auto& first = Start(L"");
  HWND window = apptest::SentrixWindowOf(first);
  ASSERT_NE(window, nullptr);
  Command(window, 32824);  // runs on start-up: on
  // Nothing is written before shutdown: the toggle was sent, so it has been
  // handled when Command returns.
  EXPECT_FALSE(StoredOption(L"OnStartup").has_value());
  ASSERT_TRUE(apptest::EndAsRemoverDoes(first));
  EXPECT_EQ(StoredOption(L"OnStartup"), std::optional<DWORD>(1));

  // The log-on start goes on now, and toggling again turns it off.
  auto& second = Start(L"sentrix.exe /S");
  window = apptest::SentrixWindowOf(second);
  ASSERT_NE(window, nullptr);
  Command(window, 32824);
  ASSERT_TRUE(apptest::EndAsRemoverDoes(second));
  EXPECT_EQ(StoredOption(L"OnStartup"), std::optional<DWORD>(0));
  auto& third = Start(L"sentrix.exe /S");
  EXPECT_TRUE(third.Wait(20s));
}

TEST_F(SentrixE2E, EndSessionOnlyWhenItReallyEnds) {
  StoreOption(L"hasRegSuccess", 1);
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  Command(window, 32810);  // drag and drop on
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, 10000, &result));
  // A shutdown would have saved the options inside that send.
  EXPECT_FALSE(StoredOption(L"DragDrop").has_value());
  // And a window that shut down no longer answers its tray icon: the console
  // showing on a later double click proves it still serves.
  PostMessageW(window, 0xFFFB, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(harness::WaitFor([&] { return IsWindowVisible(window) != FALSE; }));
  EXPECT_TRUE(run.Running());
  SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &result);
  DWORD code = 99;
  ASSERT_TRUE(run.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(StoredOption(L"DragDrop"), std::optional<DWORD>(1));
}

TEST_F(SentrixE2E, CompanionStartsFromTheProgramsFolder) {
  StoreOption(L"hasRegSuccess", 1);
  auto& run = Start(L"");
  ASSERT_NE(apptest::SentrixWindowOf(run), nullptr);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  const auto records = probe_.Records();
  EXPECT_EQ(common::ArgumentTextOf(records[0].commandLine), L"");
  EXPECT_EQ(records[0].folder, Folder());
}

TEST_F(SentrixE2E, MenuCommandsStartTheModules) {
  StoreOption(L"hasRegSuccess", 1);
  DeleteFileW((Folder() + L"QUILLFEN.EXE").c_str());
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  // One at a time: programs started together may record in either order.
  Command(window, 32786);  // Kernel from the tray menu
  ASSERT_TRUE(probe_.WaitForRecords(1));
  Command(window, 32790);  // schedule Maintenance
  ASSERT_TRUE(probe_.WaitForRecords(2));
  Command(window, 32785);  // schedule Prospects, from the window menu
  ASSERT_TRUE(probe_.WaitForRecords(3));
  std::vector<std::wstring> lines;
  for (const auto& r : probe_.Records()) {
    lines.push_back(r.commandLine);
    EXPECT_EQ(r.folder, Folder());
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(common::ArgumentTextOf(lines[0]), L"");
  EXPECT_EQ(lines[1], L"        Orvane Maintenance");
  EXPECT_EQ(lines[2], L"        Orvane Prospects");
  EXPECT_TRUE(run.Running());
}

TEST_F(SentrixE2E, ThemePublishedAtStartAndWhenToggled) {
  tally::Library port(harness::BinFolder() + L"\\" + tally::kPortFile);
  ASSERT_TRUE(port.SetThemeState(false));
  StoreOption(L"hasRegSuccess", 1);
  StoreOption(L"ThemeActive", 1);
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(harness::WaitFor([&] { return port.ThemeState(); }));
  Command(window, 32815);
  EXPECT_TRUE(harness::WaitFor([&] { return !port.ThemeState(); }));
  ASSERT_TRUE(port.SetKeybAnim(false));
  Command(window, 32823);
  EXPECT_TRUE(harness::WaitFor([&] { return port.KeybAnim(); }));
  ASSERT_TRUE(apptest::EndAsRemoverDoes(run));
  EXPECT_EQ(StoredOption(L"ThemeActive"), std::optional<DWORD>(0));
  EXPECT_EQ(StoredOption(L"keyboardAnim"), std::optional<DWORD>(1));
}

TEST_F(SentrixE2E, CloseAsksFirstAndEndsOnOk) {
  StoreOption(L"hasRegSuccess", 1);
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  PostCommand(window, 32793);
  HWND box = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] { return (box = harness::FindProcessWindow(run.id(), L"#32770", L"Orvane")); }));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(box); }));
  // The next command is handled after the answer: its box appearing shows
  // that Cancel kept Sentrix and its window.
  PostCommand(window, 105);
  HWND again = nullptr;
  // Visible: its text is there by then.
  ASSERT_TRUE(harness::WaitFor([&] {
    again = harness::FindProcessWindow(run.id(), L"#32770", L"Orvane");
    return again && IsWindowVisible(again);
  }));
  EXPECT_TRUE(IsWindow(window)) << "Cancel keeps Sentrix running";
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(harness::DismissMessageBox(L"Orvane", 20s, run.id()), L"Are you sure you want to close Orvane ?");
  DWORD code = 99;
  ASSERT_TRUE(run.Wait(20s, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(StoredOption(L"hasRegSuccess"), std::optional<DWORD>(1));
}

// Waits while this thread serves its own windows (the prompt stand-in).
bool WaitServing(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 20s) {
  return harness::WaitFor([&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return cond();
  }, deadline);
}

TEST_F(SentrixE2E, ConsoleWindowShowsAboveThePromptOnDoubleClickAndCloseBoxHides) {
  StoreOption(L"hasRegSuccess", 1);
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(IsWindowVisible(window));
  apptest::TopmostPrompt prompt;
  SetForegroundWindow(prompt.hwnd());
  PostMessageW(window, 0xFFFB, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(WaitServing([&] { return IsWindowVisible(window) && apptest::Above(window, prompt.hwnd()); }))
      << "the console stays behind the topmost prompt";
  EXPECT_EQ(GetForegroundWindow(), window);
  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(GetAncestor(WindowFromPoint(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}), GA_ROOT), window);
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindowVisible(window); }));
  EXPECT_TRUE(run.Running());
  EXPECT_TRUE(IsWindow(window));
}

TEST_F(SentrixE2E, TrayMenuOpensOnRightClick) {
  StoreOption(L"hasRegSuccess", 1);
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, 0xFFFB, 0, WM_RBUTTONDOWN);
  HWND popup = apptest::WaitForProcessWindow(run.id(), L"#32768", nullptr);
  ASSERT_NE(popup, nullptr);
  PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindowVisible(popup); }));
  EXPECT_TRUE(run.Running());
}

TEST_F(SentrixE2E, QuickTipsChoiceIsKeptForTheNextStart) {
  auto& first = Start(L"");
  ASSERT_NE(apptest::SentrixWindowOf(first), nullptr);
  HWND tips = apptest::WaitForProcessWindow(first.id(), L"#32770", L"Orvane Quick Tips");
  ASSERT_NE(tips, nullptr);
  SendMessageW(GetDlgItem(tips, 1025), BM_CLICK, 0, 0);
  PostMessageW(tips, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(harness::WaitFor([&] { return !IsWindow(tips); }));
  ASSERT_TRUE(apptest::EndAsRemoverDoes(first));
  EXPECT_EQ(StoredOption(L"hasRegSuccess"), std::optional<DWORD>(1));

  auto& second = Start(L"");
  HWND window = apptest::SentrixWindowOf(second);
  ASSERT_NE(window, nullptr);
  // The tips' tick, sent: had it opened them, the modal window would hold
  // the send until it timed out.
  DWORD_PTR result = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window, WM_TIMER, 16, 0, SMTO_ABORTIFHUNG, 10000, &result));
  EXPECT_EQ(harness::FindProcessWindow(second.id(), L"#32770", L"Orvane Quick Tips"), nullptr);
}

TEST_F(SentrixE2E, DestroyWhileTheQuickTipsAreOpenStillEnds) {
  auto& run = Start(L"");
  ASSERT_NE(apptest::SentrixWindowOf(run), nullptr);
  HWND tips = apptest::WaitForProcessWindow(run.id(), L"#32770", L"Orvane Quick Tips");
  ASSERT_NE(tips, nullptr);
  DWORD code = 99;
  ASSERT_TRUE(apptest::EndAsRemoverDoes(run, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(StoredOption(L"hasRegSuccess"), std::optional<DWORD>(0));
  EXPECT_FALSE(MappingExists());
}

// Runs "storetool sql" in the install: a process of its own, so this one
// holds no connection to the store. Returns its output, rows under a header.
std::string StoreSql(harness::TestInstall& install, const std::wstring& arguments) {
  std::string output;
  const int code =
      harness::RunCapture(install.Path(L"storetool.exe"), L"storetool.exe sql " + arguments, install.folder(), output);
  EXPECT_EQ(code, 0) << output;
  return output;
}

// The one value of a one-row, one-column answer.
std::string OnlyValue(const std::string& output) {
  const size_t start = output.find('\n');
  if (start == std::string::npos) return "";
  const size_t end = output.find('\n', start + 1);
  return output.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

class SentrixWithoutStore : public SentrixE2E {
 protected:
  // Starts Sentrix with `file` of the install away, checks that the tray
  // says `tip` and `balloon`, puts the file back, and checks that the store
  // serves: the tip is plain again, the start-up's schedule adjustment has
  // run, and a shortcut typed starts its command.
  void StartWithoutThenBringBack(const wchar_t* file, const std::wstring& tip, const std::wstring& balloon) {
    StoreOption(L"hasRegSuccess", 1);
    // Only Sentrix's own starts reach the probe: promptor.exe is the probe.
    DeleteFileW((Folder() + L"QUILLFEN.EXE").c_str());
    StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) VALUES (0, 0, ?, ?, ?)" C:\none.exe "run by shortcut" K2)x");
    StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, firstdate, interval) VALUES (0, 0, ?, ?, ?, 0)" C:\none.exe "passed while away" "2001-01-01 10:00:00")x");
    const std::string shortcutId =
        OnlyValue(StoreSql(install_, LR"x("SELECT IdCommand FROM Commands WHERE userCommand = ?" "run by shortcut")x"));
    const std::string passedId =
        OnlyValue(StoreSql(install_, LR"x("SELECT IdCommand FROM Commands WHERE userCommand = ?" "passed while away")x"));
    ASSERT_FALSE(shortcutId.empty());
    ASSERT_FALSE(passedId.empty());

    const std::wstring there = Folder() + file, away = there + L".away";
    ASSERT_TRUE(MoveFileW(there.c_str(), away.c_str())) << GetLastError();
    auto& run = Start(L"");
    HWND window = apptest::SentrixWindowOf(run);
    ASSERT_NE(window, nullptr);
    // It runs on and says why, in the tip and in a balloon.
    EXPECT_TRUE(apptest::WaitForTrayTip(tip));
    EXPECT_TRUE(apptest::WaitForTrayBalloon(balloon));
    EXPECT_TRUE(run.Running());

    // Back again: a scheduler tick opens the store.
    ASSERT_TRUE(MoveFileW(away.c_str(), there.c_str())) << GetLastError();
    EXPECT_TRUE(apptest::WaitForTrayTip(L"Orvane", 30s));
    EXPECT_TRUE(harness::WaitFor([&] {
      install_.Reopen();
      return !install_.db()
                  .QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", std::stoll(passedId))
                  .has_value();
    })) << "the start-up's adjustment did not run after the store opened";
    apptest::TypeChord("K2");
    ASSERT_TRUE(probe_.WaitForRecords(1));
    EXPECT_EQ(probe_.Records()[0].commandLine, std::wstring(12, L' ') + L"-" + common::Widen(shortcutId));
  }
};

// A user with no command is offered the Start-menu programs once, in a
// balloon that opens Prospects; the next start, or a user with commands,
// sees no offer.
TEST_F(SentrixE2E, FirstStartWithoutCommandsOffersTheStartMenuOnce) {
  const std::wstring offer = L"Orvane can propose your Start-menu programs as commands: open Prospects";
  StoreOption(L"hasRegSuccess", 1);
  DeleteFileW((Folder() + L"QUILLFEN.EXE").c_str());  // only Sentrix's starts reach the probe
  // A prospect is no command of the user's.
  StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, interval) VALUES (2, 0, ?, ?, 3)" C:\seen.exe "seen")x");
  auto& first = Start(L"");
  HWND window = apptest::SentrixWindowOf(first);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(apptest::WaitForTrayBalloon(offer));
  EXPECT_EQ(StoredOption(L"StartMenuOffered"), std::optional<DWORD>(1)) << "remembered as soon as it is made";
  PostMessageW(window, 0xFFFB, 0, NIN_BALLOONUSERCLICK);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(probe_.Records()[0].folder, Folder());
  ASSERT_TRUE(apptest::EndAsRemoverDoes(first));

  // Made once: a click now leads nowhere, and Kernel's start from the menu,
  // posted after it, is the next thing the probe sees.
  auto& second = Start(L"");
  window = apptest::SentrixWindowOf(second);
  ASSERT_NE(window, nullptr);
  PostMessageW(window, 0xFFFB, 0, NIN_BALLOONUSERCLICK);
  PostCommand(window, 32790);  // schedule Maintenance: Kernel with its own command line
  ASSERT_TRUE(probe_.WaitForRecords(2));
  EXPECT_EQ(probe_.Records()[1].commandLine, L"        Orvane Maintenance");
  ASSERT_TRUE(apptest::EndAsRemoverDoes(second));
}

TEST_F(SentrixE2E, UserWithCommandsIsNotOfferedTheStartMenu) {
  StoreOption(L"hasRegSuccess", 1);
  DeleteFileW((Folder() + L"QUILLFEN.EXE").c_str());
  StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (0, 0, ?, ?)" C:\none.exe "take notes")x");
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(apptest::WaitForTrayTip(L"Orvane")) << "the store opened";
  PostMessageW(window, 0xFFFB, 0, NIN_BALLOONUSERCLICK);
  PostCommand(window, 32790);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(probe_.Records()[0].commandLine, L"        Orvane Maintenance") << "no balloon led to Prospects";
  ASSERT_TRUE(apptest::EndAsRemoverDoes(run));
  EXPECT_FALSE(StoredOption(L"StartMenuOffered").has_value()) << "kept for the day the user has none";
}

// The store held by another connection while Sentrix starts: its start-up
// adjustment is refused, and no tick gathers the overdue rows before the
// adjustment has moved them on.
TEST_F(SentrixE2E, OverdueRowsDoNotRunWhenTheStartUpAdjustmentWasRefused) {
  StoreOption(L"hasRegSuccess", 1);
  DeleteFileW((Folder() + L"QUILLFEN.EXE").c_str());  // only Sentrix's runs reach the probe
  StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, firstdate, interval) VALUES (0, 0, ?, ?, ?, 0)" C:\none.exe "once long ago" "2001-01-01 10:00:00")x");
  StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, firstdate, interval) VALUES (0, 0, ?, ?, ?, 60)" C:\none.exe "hourly since long ago" "2001-01-01 10:30:00")x");
  StoreSql(install_, LR"x("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) VALUES (0, 0, ?, ?, ?)" C:\none.exe "run by shortcut" K2)x");
  const std::string shortcutId =
      OnlyValue(StoreSql(install_, LR"x("SELECT IdCommand FROM Commands WHERE userCommand = ?" "run by shortcut")x"));
  ASSERT_FALSE(shortcutId.empty());

  // Another connection holds the write lock; readers go on (WAL), so the
  // store opens but nothing can be moved on.
  install_.db().Exec("BEGIN IMMEDIATE");
  auto& run = Start(L"");
  HWND window = apptest::SentrixWindowOf(run);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(apptest::WaitForTrayTip(L"Orvane")) << "the store opened";
  // Sent: answered once the start-up, and its refused adjustment, are over.
  DWORD_PTR result = 0;
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 20000, &result));
  for (int i = 0; i < 2; ++i)
    ASSERT_TRUE(SendMessageTimeoutW(window, WM_TIMER, 11, 0, SMTO_ABORTIFHUNG, 20000, &result));
  install_.db().Exec("ROLLBACK");

  // The first tick after the release moves the rows on instead of running them.
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_TIMER, 11, 0, SMTO_ABORTIFHUNG, 20000, &result));
  install_.Reopen();
  EXPECT_FALSE(install_.db()
                   .QueryText("SELECT firstdate FROM Commands WHERE userCommand = ?", std::string("once long ago"))
                   .has_value())
      << "a one-shot schedule long past is dropped";
  const auto hourly =
      install_.db().QueryText("SELECT firstdate FROM Commands WHERE userCommand = ?", std::string("hourly since long ago"));
  ASSERT_TRUE(hourly.has_value());
  const auto now = install_.db().QueryText("SELECT strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')");
  ASSERT_TRUE(now.has_value());
  EXPECT_GT(*hourly, *now) << "the repeating schedule moves on to its next step after now";
  EXPECT_EQ(hourly->substr(14), "30:00") << "on its own step";
  ASSERT_TRUE(SendMessageTimeoutW(window, WM_TIMER, 11, 0, SMTO_ABORTIFHUNG, 20000, &result));

  // A shortcut typed afterwards is the first run that reaches the probe.
  apptest::TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1));
  const auto records = probe_.Records();
  EXPECT_EQ(records[0].commandLine, std::wstring(12, L' ') + L"-" + common::Widen(shortcutId));
  EXPECT_EQ(records.size(), 1u);
}

TEST_F(SentrixWithoutStore, MissingStoreIsSaidAndShortcutsWorkOnceItAppears) {
  StartWithoutThenBringBack(L"kernel.mdb", L"Orvane: the command store cannot be opened (kernel.mdb is missing)",
                            L"The command store cannot be opened (kernel.mdb is missing). "
                            L"Shortcuts and schedules work again once it opens.");
}

TEST_F(SentrixWithoutStore, MissingStorelinkIsSaidAndShortcutsWorkOnceItAppears) {
  StartWithoutThenBringBack(L"Storelink.dll",
                            L"Orvane: the command store cannot be opened (Storelink.dll is missing)",
                            L"The command store cannot be opened (Storelink.dll is missing). "
                            L"Shortcuts and schedules work again once it opens.");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
