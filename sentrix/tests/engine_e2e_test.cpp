// The engine inside the real sentrix.exe: chords typed with SendInput run
// the command behind the shortcut through Promptor, a scheduler tick starts
// one Promptor for every due command, the wheel reaches a grid window, the
// hooks come back with their modifiers cleared after an unlock, and a
// program under a folder named outside the system code page becomes a
// prospect that runs once activated.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwctype>
#include <stdexcept>
#include <thread>

#include "common/win32/text.h"
#include "prospects/core/prospect_actions.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

const std::wstring kTwelve(12, L' ');

// Sentrix's options for a test run: no Quick Tips, no sound, module keys
// as given.
void SetSentrixOptions(bool beepOn) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvel\\Orvane\\Sentrix", 0, nullptr, 0, KEY_SET_VALUE,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const struct {
    const wchar_t* name;
    DWORD value;
  } values[] = {{L"hasRegSuccess", 1}, {L"BeepOn", beepOn ? 1u : 0u}, {L"DragDrop", 0}, {L"AltInsert", 0},
                {L"AltPlus", 0},       {L"AltMinus", 0},               {L"AltDivide", 0}, {L"AltMultiply", 0}};
  for (const auto& v : values)
    RegSetValueExW(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), sizeof v.value);
  RegCloseKey(key);
}

struct FindSentrix {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindSentrixWindow(HWND window, LPARAM param) {
  auto* find = reinterpret_cast<FindSentrix*>(param);
  wchar_t cls[32];
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == find->processId && GetClassNameW(window, cls, 32) && std::wstring(cls) == L"sentrix") {
    find->found = window;
    return FALSE;
  }
  return TRUE;
}

class SentrixEngine : public ::testing::Test {
 protected:
  // Starts sentrix.exe from the install and waits until its start-up has
  // finished. Its window may answer messages while start-up still waits on
  // the tray, so the sign is the last step: the schedules that passed while
  // it was not running are moved on (a row due yesterday is cleared), which
  // comes after the hooks are in place.
  void StartSentrix(bool beepOn = false) {
    SetSentrixOptions(beepOn);
    const int64_t passed = install_.AddCommand("passed while not running", 0, "C:\\none.exe");
    install_.db().Run("UPDATE Commands SET firstdate = '2001-01-01 10:00:00', interval = 0 WHERE IdCommand = ?",
                      passed);
    sentrix_ = install_.Run(L"sentrix.exe", L"");
    FindSentrix find{sentrix_.id(), nullptr};
    ASSERT_TRUE(harness::WaitFor([&] {
      EnumWindows(&FindSentrixWindow, reinterpret_cast<LPARAM>(&find));
      return find.found != nullptr || !sentrix_.Running();
    }));
    ASSERT_NE(find.found, nullptr) << "sentrix.exe ended or showed no window";
    window_ = find.found;
    ASSERT_TRUE(harness::WaitFor([&] {
      install_.Reopen();
      return !install_.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", passed).has_value();
    })) << "sentrix.exe did not finish its start-up";
  }

  void TearDown() override {
    if (window_ && IsWindow(window_)) SendMessageTimeoutW(window_, WM_DESTROY, 0, 0, SMTO_NORMAL, 10000, nullptr);
    if (sentrix_.valid()) sentrix_.Wait(std::chrono::seconds(10));
  }

  // A command that starts the probe with `parameter`, holding `shortcut`.
  int64_t AddProbeCommand(const std::string& text, const std::string& parameter, const char* shortcut = nullptr) {
    const int64_t id = install_.AddCommand(text, 0, common::Narrow(harness::Probe::ProgramPath()), 0, parameter);
    if (shortcut) install_.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    return id;
  }

  std::vector<std::wstring> ProbeLines() {
    std::vector<std::wstring> lines;
    for (const auto& r : probe_.Records()) lines.push_back(r.commandLine);
    return lines;
  }

  harness::Probe probe_;
  harness::TestInstall install_{{L"promptor.exe", L"Storelink.dll", L"sentrix.exe"}};
  harness::Process sentrix_;
  HWND window_ = nullptr;
};

TEST_F(SentrixEngine, TypedChordRunsTheCommandBehindTheShortcut) {
  AddProbeCommand("run probe by shortcut", "by-shortcut", "K2");
  StartSentrix();
  TypeChord("K2", VK_LSHIFT);
  ASSERT_TRUE(probe_.WaitForRecords(1));
  TypeChord("K2", VK_LCONTROL);
  ASSERT_TRUE(probe_.WaitForRecords(2));
  EXPECT_EQ(ProbeLines(), (std::vector<std::wstring>{kTwelve + L"by-shortcut", kTwelve + L"by-shortcut"}));
  // Promptor logged both runs.
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Log WHERE userCommand = ?", "run probe by shortcut"),
            std::optional<int64_t>(2));
}

TEST_F(SentrixEngine, ChordWithTheSoundOnRunsTheCommand) {
  AddProbeCommand("run probe with sound", "with-sound", "S1");
  StartSentrix(true);
  TypeChord("S1");
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(ProbeLines(), (std::vector<std::wstring>{kTwelve + L"with-sound"}));
}

TEST_F(SentrixEngine, WheelReachesTheMaintenanceWindow) {
  StartSentrix();
  KeyWindow maintenance(L"ThunderRT6FormDC", L"Orvane Maintenance");
  Wheel(-120);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() >= 1; }));
  Wheel(120);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() >= 2; }));
  // A third turn marks the end: a key more for the first two would come before its key.
  Wheel(-120);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() >= 3; }));
  EXPECT_EQ(maintenance.Keys(), (std::vector<WPARAM>{VK_DOWN, VK_UP, VK_DOWN}));
}

TEST_F(SentrixEngine, AfterAnUnlockHooksWorkAndNoModifierSticks) {
  AddProbeCommand("shift alone would run this", "wrong", "B");
  AddProbeCommand("run probe after unlock", "after-unlock", "K2");
  StartSentrix();
  // Ctrl goes down before the lock; its key-up is lost on the secure desktop.
  // The hooks post what they see, so the session changes are posted too,
  // to come in the same order.
  KeyDown(VK_LCONTROL);
  ASSERT_TRUE(PostMessageW(window_, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0));
  ASSERT_TRUE(PostMessageW(window_, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0));
  KeyDown(VK_LSHIFT);
  Press('B');
  KeyUp(VK_LSHIFT);
  KeyUp(VK_LCONTROL);
  TypeChord("K2");
  // Runs start in order, each after a pause: a run for "B" would have
  // started before this one.
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(ProbeLines(), (std::vector<std::wstring>{kTwelve + L"after-unlock"}));
}

// Sets an environment variable of this process, which the programs it
// starts inherit, for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const wchar_t* name, const wchar_t* value) : name_(name) { SetEnvironmentVariableW(name, value); }
  ~ScopedEnvironment() { SetEnvironmentVariableW(name_, nullptr); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const wchar_t* name_;
};

TEST_F(SentrixEngine, ProgramUnderACyrillicAndCjkFolderIsCapturedActivatedAndRunAndSentrixIsNot) {
  // "Программы\工具\Заметки.exe": no single code page holds both scripts.
  const std::wstring outer = install_.Path(L"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u044B");
  const std::wstring folder = outer + L"\\\u5DE5\u5177";
  const std::wstring name = L"\u0417\u0430\u043C\u0435\u0442\u043A\u0438";
  const std::wstring program = folder + L"\\" + name + L".exe";
  ASSERT_TRUE(CreateDirectoryW(outer.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(harness::Probe::ProgramPath().c_str(), program.c_str(), FALSE)) << GetLastError();
  harness::Process running;
  {
    // It owns a top-level window while Sentrix samples.
    ScopedEnvironment window(L"ORVANE_PROBE_WINDOW", L"1");
    ScopedEnvironment stay(L"ORVANE_PROBE_STAY_MS", L"120000");
    running = harness::Start(program, L"", folder);
  }
  ASSERT_TRUE(probe_.WaitForRecords(1));
  StartSentrix();

  // Captured: a sample (timer 12) notes it, a flush (timer 13) hands it to
  // the store as a prospect, with its path as it is on disk.
  const std::string path = common::Narrow(program);
  std::optional<int64_t> id;
  ASSERT_TRUE(harness::WaitFor([&] {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_TIMER, 12, 0, SMTO_NORMAL, 20000, &result);
    SendMessageTimeoutW(window_, WM_TIMER, 13, 0, SMTO_NORMAL, 20000, &result);
    install_.Reopen();
    id = install_.db().QueryInt("SELECT IdCommand FROM Commands WHERE type = 2 AND mainObject = ?", path);
    return id.has_value();
  }, std::chrono::seconds(40))) << "no prospect holds " << path;
  EXPECT_EQ(install_.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", *id),
            std::optional<std::string>(common::Narrow(name)));
  // Sentrix owns windows too, and was in the same samples: Orvane's own
  // programs are never proposed.
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Commands WHERE type = 2 AND userCommand = ?",
                                   std::string("sentrix")),
            std::optional<int64_t>(0));
  running.Kill();

  // Activated as Prospects does it, then run through Promptor: the program
  // starts from its own folder.
  const auto activated = prospects::ActivateProspects(install_.db(), {static_cast<int32_t>(*id)},
                                                      prospects::Activation::kActivate);
  ASSERT_EQ(activated.done, std::vector<int32_t>{static_cast<int32_t>(*id)});
  harness::Process promptor = install_.Run(L"promptor.exe", kTwelve + L"-" + std::to_wstring(*id));
  DWORD code = 99;
  ASSERT_TRUE(promptor.Wait(std::chrono::seconds(30), &code));
  EXPECT_EQ(code, 0u);
  ASSERT_TRUE(probe_.WaitForRecords(2));
  const auto records = probe_.Records();
  EXPECT_EQ(records[1].folder, folder + L"\\");
  EXPECT_EQ(records[1].commandLine, kTwelve);
}

// The local time now, and the store's text of its minute.
std::string ThisMinute(SYSTEMTIME& now) {
  GetLocalTime(&now);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:00", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  return text;
}

class SentrixScheduler : public SentrixEngine {
 protected:
  // Makes the rows due in the current minute and runs the scheduler tick
  // (timer 11) at once; starts again in the next minute when the minute
  // turned in between.
  void RunTickWithDue(const std::vector<int64_t>& ids) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      SYSTEMTIME now;
      ThisMinute(now);
      if (now.wSecond >= 55) {
        // Close to the minute's end: start in the next one.
        PumpUntil([] { SYSTEMTIME t; GetLocalTime(&t); return t.wSecond < 55; }, std::chrono::seconds(10));
      }
      SYSTEMTIME at;
      const std::string minute = ThisMinute(at);
      for (int64_t id : ids)
        install_.db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", minute, id);
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window_, WM_TIMER, 11, 0, SMTO_NORMAL, 20000, &result);
      SYSTEMTIME after;
      if (ThisMinute(after) == minute) return;
    }
  }
};

TEST_F(SentrixScheduler, DueCommandsStartOnePromptorForAllIds) {
  // Probe stands in for Promptor, so its records are Sentrix's starts.
  install_.Copy(L"probe.exe");
  ASSERT_TRUE(MoveFileExW(install_.Path(L"probe.exe").c_str(), install_.Path(L"promptor.exe").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  const int64_t a = AddProbeCommand("first due", "a");
  const int64_t b = AddProbeCommand("second due", "b");
  StartSentrix();
  RunTickWithDue({a, b});
  ASSERT_TRUE(probe_.WaitForRecords(1));
  // Their schedules were used up: a further tick starts nothing.
  install_.Reopen();
  EXPECT_EQ(install_.db().QueryInt("SELECT COUNT(*) FROM Commands WHERE firstdate IS NOT NULL"),
            std::optional<int64_t>(0));
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window_, WM_TIMER, 11, 0, SMTO_NORMAL, 20000, &result);
  // The tick after it, with one row due, marks the end: a start by the
  // empty tick would have come before.
  const int64_t c = AddProbeCommand("third due", "c");
  RunTickWithDue({c});
  ASSERT_TRUE(probe_.WaitForRecords(2));
  EXPECT_EQ(ProbeLines(), (std::vector<std::wstring>{kTwelve + L"-" + std::to_wstring(a) + L"-" + std::to_wstring(b),
                                                     kTwelve + L"-" + std::to_wstring(c)}));
}

// An edit control of the test's own, in the foreground.
class EditWindow {
 public:
  EditWindow()
      : window_(CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 80, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {
    if (!window_) throw std::runtime_error("the edit control was not created");
    SetForegroundWindow(window_);
    SetFocus(window_);
    if (!PumpUntil([&] { return GetForegroundWindow() == window_; }))
      throw std::runtime_error("the edit control did not come to the foreground");
  }
  ~EditWindow() { DestroyWindow(window_); }
  EditWindow(const EditWindow&) = delete;
  EditWindow& operator=(const EditWindow&) = delete;

  std::wstring Text() const {
    wchar_t text[256] = L"";
    const int n = GetWindowTextW(window_, text, 256);
    return std::wstring(text, n > 0 ? n : 0);
  }

 private:
  HWND window_;
};

// Posts scheduler ticks (timer 11) to Sentrix's window until it goes, so
// that the window's thread keeps trying the store while it is locked.
class Ticker {
 public:
  explicit Ticker(HWND window) : thread_([this, window] {
    while (!stop_.load()) {
      PostMessageW(window, WM_TIMER, 11, 0);
      Sleep(100);
    }
  }) {}
  ~Ticker() {
    stop_.store(true);
    thread_.join();
  }
  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(SentrixScheduler, KeysGetThroughWhileAnotherProgramHoldsTheStore) {
  const int64_t chord = AddProbeCommand("run probe by chord", "by-chord", "L7");
  const int64_t due = AddProbeCommand("run probe on schedule", "on-schedule");
  StartSentrix();
  EditWindow edit;
  // The row is due in this minute, and stays so while the store is locked.
  SYSTEMTIME now;
  ThisMinute(now);
  if (now.wSecond >= 40) {
    ASSERT_TRUE(PumpUntil([] { SYSTEMTIME t; GetLocalTime(&t); return t.wSecond < 40; }, std::chrono::seconds(25)));
  }
  install_.db().Run("UPDATE Commands SET firstdate = ?, interval = 0 WHERE IdCommand = ?", ThisMinute(now), due);

  const std::wstring word = L"keysgetthroughalways";
  bool arrived = false;
  {
    // Another program holds the write lock: BEGIN IMMEDIATE and a write.
    store::Transaction hold(install_.db());
    install_.db().Run("UPDATE Commands SET userCommand = userCommand WHERE IdCommand = ?", chord);
    Ticker ticker(window_);
    // While the store stays locked, and Sentrix's thread keeps waiting for
    // it, a chord and a word typed now reach the edit control in time. Each
    // key waits for the hooks, so a hook held up by the store would hold up
    // the typing itself: the deadline counts from the first key.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    TypeChord("L7");
    for (wchar_t c : word) Press(static_cast<WORD>(towupper(c)));
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    arrived = left.count() > 0 && PumpUntil(
                                      [&] {
                                        const std::wstring text = edit.Text();
                                        return text.size() >= word.size() &&
                                               text.compare(text.size() - word.size(), word.size(), word) == 0;
                                      },
                                      left);
    // The schedule cannot have run: gathering needs the write lock.
    for (const auto& line : ProbeLines()) EXPECT_NE(line, kTwelve + L"on-schedule");
    hold.Commit();
  }
  PumpWaiting();
  EXPECT_TRUE(arrived) << "the keys were held up while the store was locked; the edit shows \""
                       << common::Narrow(edit.Text()) << "\"";

  // Released: the chord typed during the lock runs, and so does the schedule.
  ASSERT_TRUE(probe_.WaitForRecords(2));
  auto lines = ProbeLines();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::wstring>{kTwelve + L"by-chord", kTwelve + L"on-schedule"}));
  install_.Reopen();
  EXPECT_FALSE(install_.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", due).has_value());
}

TEST_F(SentrixScheduler, DueCommandsRunThroughPromptor) {
  const int64_t a = AddProbeCommand("first due", "run-a");
  const int64_t b = AddProbeCommand("second due", "run-b");
  StartSentrix();
  RunTickWithDue({a, b});
  ASSERT_TRUE(probe_.WaitForRecords(2));
  EXPECT_EQ(ProbeLines(), (std::vector<std::wstring>{kTwelve + L"run-a", kTwelve + L"run-b"}));
}

}  // namespace
}  // namespace enginetest
