// A hook that never silently dies: the test takes the hooks away with the
// system's own UnhookWindowsHookEx, as Windows does to a hook it finds slow,
// without the engine being told, and shows that the watchdog puts them back
// and that no modifier stays stuck. Session and power changes re-install too.
#include <gtest/gtest.h>

#include <algorithm>

#include "sentrix/engine/hook_watchdog.h"
#include "sentrix/engine/hooks.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

const std::wstring kTwelve(12, L' ');

class EngineHookLoss : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.host().UseProbeFor(L"C:\\");
    engine_.host().store.SetShortcut("K2", "-17");
    engine_.host().store.SetShortcut("B", "-5");
  }

  int Reinstalls() {
    int count = 0;
    engine_.OnHostThread([&](sentrix::Engine& e) { count = e.HookReinstallCount(); });
    return count;
  }
  std::vector<std::string> Lookups() { return engine_.host().store.Lookups(); }
  // Waits until the newest input is older than anything a hook saw, so that
  // input from now on is input no hook has seen.
  static bool LetTheHooksFallBehind() {
    return harness::WaitFor([] { return GetTickCount() - sentrix::HookSet::LastEventTick() > kBehindMs; });
  }
  // Waits for `ticks` more watchdog ticks handed to the engine.
  bool WaitForWatchdogTicks(int ticks) {
    const int until = engine_.WatchdogTicks() + ticks;
    return harness::WaitFor([&] { return engine_.WatchdogTicks() >= until; }, std::chrono::seconds(30));
  }

  static constexpr DWORD kBehindMs = 4 * sentrix::HookWatchdog::kToleranceMs;

  harness::Probe probe_;
  EngineHost engine_;
};

TEST_F(EngineHookLoss, ChordsWorkAgainAfterTheHooksWereDroppedBehindItsBack) {
  TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1));

  InputMark mark;
  // Ctrl goes down while the hook still lives; then Windows drops both hooks
  // and Ctrl's key-up is lost with them.
  engine_.SetWatchdogTicks(false);
  KeyDown(VK_LCONTROL);
  ASSERT_TRUE(engine_.Drain());  // the engine has the key-down
  HHOOK keyboard = HookRecorder::LastKeyboard();
  HHOOK mouse = HookRecorder::LastMouse();
  ASSERT_NE(keyboard, nullptr);
  ASSERT_NE(mouse, nullptr);
  ASSERT_TRUE(UnhookWindowsHookEx(keyboard));
  ASSERT_TRUE(UnhookWindowsHookEx(mouse));
  // The loss comes some time after the last event the hooks saw.
  ASSERT_TRUE(LetTheHooksFallBehind());
  KeyUp(VK_LCONTROL);

  // While the hooks are gone, chords do nothing: the mark typed after the
  // chord got through, so a live hook would have passed the chord on.
  TypeChord("K2");
  ASSERT_TRUE(mark.Pass());
  ASSERT_TRUE(engine_.Drain());
  EXPECT_EQ(probe_.Records().size(), 1u);
  EXPECT_EQ(Lookups().size(), 1u);
  EXPECT_EQ(Reinstalls(), 0);

  // The watchdog sees input that no hook saw and puts the hooks back.
  engine_.SetWatchdogTicks(true);
  ASSERT_TRUE(harness::WaitFor([&] { return Reinstalls() >= 1; }, std::chrono::seconds(30)));
  EXPECT_NE(HookRecorder::LastKeyboard(), keyboard);

  // Ctrl's lost key-up does not leave a chord waiting for Shift alone.
  KeyDown(VK_LSHIFT);
  Press('B');
  KeyUp(VK_LSHIFT);
  // And a real chord runs again.
  TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(2));
  auto records = probe_.Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].commandLine, kTwelve + L"-17");
  EXPECT_EQ(Lookups(), (std::vector<std::string>{"K2", "K2"}));
}

TEST_F(EngineHookLoss, MouseHookIsPutBackToo) {
  InputMark mark;
  KeyWindow maintenance(L"ThunderRT6FormDC", L"Orvane Maintenance");
  Wheel(120);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() == 1; }));
  engine_.SetWatchdogTicks(false);
  HHOOK mouse = HookRecorder::LastMouse();
  ASSERT_TRUE(UnhookWindowsHookEx(mouse));
  // The loss comes some time after the last event the hook saw.
  ASSERT_TRUE(LetTheHooksFallBehind());
  Wheel(-120);
  // The mark, typed after the wheel, passes the keyboard hook that still
  // lives; a mouse hook would have posted the wheel before it.
  ASSERT_TRUE(mark.Pass());
  ASSERT_TRUE(engine_.Drain());
  PumpWaiting();
  EXPECT_EQ(maintenance.Keys().size(), 1u);
  // The keyboard hook saw the mark; mouse input after it is the input no
  // hook saw, which the watchdog looks for.
  ASSERT_TRUE(LetTheHooksFallBehind());
  NudgeMouse();
  engine_.SetWatchdogTicks(true);
  ASSERT_TRUE(PumpUntil([&] { return Reinstalls() >= 1; }, std::chrono::seconds(30)));
  Wheel(-120);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() == 2; }));
  EXPECT_EQ(maintenance.Keys(), (std::vector<WPARAM>{VK_UP, VK_DOWN}));
}

TEST_F(EngineHookLoss, WatchdogLeavesLiveHooksAlone) {
  // Steady typing and mouse moves over several watchdog ticks.
  const int until = engine_.WatchdogTicks() + 3;
  ASSERT_TRUE(harness::WaitFor(
      [&] {
        Press(VK_F13);
        NudgeMouse();
        return engine_.WatchdogTicks() >= until;
      },
      std::chrono::seconds(30), std::chrono::milliseconds(100)));
  EXPECT_EQ(Reinstalls(), 0);
  TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1));
}

TEST_F(EngineHookLoss, SessionAndPowerChangesReinstallAndForgetModifiers) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM before;  // what arrives while Ctrl is held (or 0)
    WPARAM after;   // what re-installs
  } cases[] = {
      {"lock/unlock", WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, WTS_SESSION_UNLOCK},
      {"console reconnect", WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, WTS_CONSOLE_CONNECT},
      {"remote reconnect", WM_WTSSESSION_CHANGE, 0, WTS_REMOTE_CONNECT},
      {"log-on", WM_WTSSESSION_CHANGE, 0, WTS_SESSION_LOGON},
      {"suspend/resume", WM_POWERBROADCAST, PBT_APMSUSPEND, PBT_APMRESUMESUSPEND},
      {"automatic resume", WM_POWERBROADCAST, 0, PBT_APMRESUMEAUTOMATIC},
  };
  size_t runs = 0;
  int reinstalls = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int installs = HookRecorder::Installs();
    KeyDown(VK_LCONTROL);
    // The key-down is posted; the session message below is sent, and would
    // otherwise overtake it.
    ASSERT_TRUE(engine_.Drain());
    if (c.before) SendMessageW(engine_.window(), c.message, c.before, 0);
    SendMessageW(engine_.window(), c.message, c.after, 0);
    EXPECT_EQ(Reinstalls(), ++reinstalls);
    EXPECT_EQ(HookRecorder::Installs(), installs + 2);  // both hooks
    // Ctrl, still held, was forgotten: Shift alone does not make a chord.
    KeyDown(VK_LSHIFT);
    Press('B');
    KeyUp(VK_LSHIFT);
    KeyUp(VK_LCONTROL);
    // The new hooks work.
    TypeChord("K2");
    ASSERT_TRUE(probe_.WaitForRecords(++runs));
  }
  auto lookups = Lookups();
  EXPECT_TRUE(std::all_of(lookups.begin(), lookups.end(), [](const std::string& s) { return s == "K2"; }));
  EXPECT_EQ(lookups.size(), runs);
}

TEST_F(EngineHookLoss, WhileLockedTheWatchdogWaits) {
  SendMessageW(engine_.window(), WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
  // Input the hooks do not see while locked (they are taken away here to
  // stand for the secure desktop) does not make the watchdog re-install.
  ASSERT_TRUE(UnhookWindowsHookEx(HookRecorder::LastKeyboard()));
  const int installs = HookRecorder::Installs();
  ASSERT_TRUE(LetTheHooksFallBehind());
  Press(VK_F13);
  // Two ticks judge that input; neither re-installs.
  ASSERT_TRUE(WaitForWatchdogTicks(3));
  EXPECT_EQ(HookRecorder::Installs(), installs);
  EXPECT_EQ(Reinstalls(), 0);
  SendMessageW(engine_.window(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
  EXPECT_EQ(Reinstalls(), 1);
  TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1));
}

}  // namespace
}  // namespace enginetest
