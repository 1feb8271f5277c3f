// The hooks' own thread, and the engine's shutdown while its window is still
// there: hooks removed and their thread ended, the engine's timers killed,
// the session registration undone before the window goes, shortcuts waiting
// for the store forgotten and queued runs dropped.
#include <gtest/gtest.h>

#include <memory>

#include "common/win32/handles.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

using sentrix::StoreResult;
using Call = FakeStore::Call;

const std::wstring kTwelve(12, L' ');

TEST(EngineHookThread, HooksLiveOnAThreadOfTheirOwnAndComeBackThere) {
  harness::Probe probe;
  EngineHost engine;
  engine.host().UseProbeFor(L"C:\\");
  engine.host().store.SetShortcut("K2", "-17");
  const DWORD hookThread = HookRecorder::InstallThread();
  EXPECT_NE(hookThread, 0u);
  EXPECT_NE(hookThread, engine.threadId());
  EXPECT_NE(hookThread, GetCurrentThreadId());
  // Put back after an unlock: on that same thread again.
  SendMessageW(engine.window(), WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
  EXPECT_EQ(HookRecorder::InstallThread(), hookThread);
  TypeChord("K2");
  ASSERT_TRUE(probe.WaitForRecords(1));
  EXPECT_EQ(probe.Records()[0].commandLine, kTwelve + L"-17");
}

TEST(EngineShutdown, HooksTimersAndSessionGoWhileTheWindowIsThere) {
  harness::Probe probe;
  const int unregistered = HookRecorder::SessionUnregistrations();
  {
    EngineHost engine;
    engine.host().UseProbeFor(L"C:\\");
    engine.host().store.SetShortcut("K2", "-17");
    FakeStore& store = engine.host().store;
    // A chord waits for a store that refuses it, so the retry timer runs.
    store.Refuse(Call::kExists, StoreResult::kBusy);
    TypeChord("K2");
    ASSERT_TRUE(harness::WaitFor([&] { return store.Lookups().size() >= 2; }));
    const int removals = HookRecorder::Removals();

    engine.OnHostThread([](sentrix::Engine& e) { e.Shutdown(); });
    EXPECT_EQ(HookRecorder::Removals(), removals + 2);  // both hooks
    EXPECT_EQ(HookRecorder::SessionUnregistrations(), unregistered + 1);
    EXPECT_TRUE(HookRecorder::UnregisteredWhileWindowExisted());
    // Neither of the engine's timers is left: killing them again fails.
    bool watchdogLeft = true, retryLeft = true;
    engine.OnHostThread([&](sentrix::Engine&) {
      watchdogLeft = KillTimer(engine.window(), sentrix::kWatchdogTimerId) != FALSE;
      retryLeft = KillTimer(engine.window(), sentrix::kLookupRetryTimerId) != FALSE;
    });
    EXPECT_FALSE(watchdogLeft);
    EXPECT_FALSE(retryLeft);

    // Nothing handed to the engine afterwards does anything: a chord posted
    // as the hooks would, a tick with something due, a second Shutdown.
    store.Allow(Call::kExists);
    store.SetDueAnswers({"-4"});
    const size_t asked = store.Lookups().size();
    const struct {
      UINT message;
      WPARAM key;
    } chord[] = {{sentrix::kMsgKeyDown, 0xA2}, {sentrix::kMsgKeyDown, 0xA0}, {sentrix::kMsgKeyDown, 'K'},
                 {sentrix::kMsgKeyUp, 'K'},    {sentrix::kMsgKeyUp, 0xA0}};
    for (const auto& event : chord) PostMessageW(engine.window(), event.message, event.key, 0);
    engine.OnHostThread([](sentrix::Engine& e) {
      e.OnSchedulerTick();
      e.Shutdown();
    });
    ASSERT_TRUE(engine.Drain());
    EXPECT_EQ(store.Lookups().size(), asked);
    EXPECT_EQ(store.GatherCalls(), 0);
    EXPECT_TRUE(engine.host().Troubles().empty());
  }
  // The engine's end undid nothing twice.
  EXPECT_EQ(HookRecorder::SessionUnregistrations(), unregistered + 1);
  EXPECT_TRUE(probe.Records().empty());
}

// Kernel's windows on a thread of their own that stops answering when told,
// so a refresh sent to them waits until it is let go.
class StallingKernel {
 public:
  StallingKernel()
      : hold_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        serve_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        thread_([this] { Run(); }) {
    WaitForSingleObject(ready_.get(), 20000);
  }
  ~StallingKernel() { Stop(); }

  void Hold() { SetEvent(hold_.get()); }
  void Serve() { SetEvent(serve_.get()); }
  // Ends the thread; the refreshes its commands tree received, counted.
  size_t Stop() {
    SetEvent(serve_.get());
    SetEvent(stop_.get());
    if (thread_.joinable()) thread_.join();
    return refreshes_;
  }

 private:
  // Answers sent messages until `event` is set.
  static void ServeUntil(HANDLE event) {
    while (MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) PumpWaiting();
  }

  void Run() {
    KeyWindow kernel(L"ThunderRT6FormDC", L"Orvane Kernel");
    KeyWindow frame1(L"ThunderRT6Frame", L"", kernel.hwnd());
    KeyWindow frame2(L"ThunderRT6Frame", L"", kernel.hwnd());
    KeyWindow tree2a(L"TreeView20WndClass", L"", frame2.hwnd());
    KeyWindow tree2b(L"TreeView20WndClass", L"", frame2.hwnd());
    SetEvent(ready_.get());
    ServeUntil(hold_.get());
    // Not answering: a message sent now waits.
    WaitForSingleObject(serve_.get(), INFINITE);
    ServeUntil(stop_.get());
    PumpWaiting();
    refreshes_ = tree2b.Keys().size();
  }

  common::Handle hold_, serve_, stop_, ready_;
  size_t refreshes_ = 0;
  std::thread thread_;
};

TEST(EngineShutdown, RunsStillQueuedAreDropped) {
  harness::Probe probe;
  StallingKernel kernel;
  auto engine = std::make_unique<EngineHost>();
  engine->host().UseProbeFor(L"C:\\");
  FakeStore& store = engine->host().store;
  // The first run starts its Promptor, then waits on Kernel's refresh.
  kernel.Hold();
  store.SetDueAnswers({"-4"});
  engine->OnHostThread([](sentrix::Engine& e) { e.OnSchedulerTick(); });
  ASSERT_TRUE(probe.WaitForRecords(1));
  // The second waits behind it when Sentrix closes.
  store.SetDueAnswers({"-5"});
  engine->OnHostThread([](sentrix::Engine& e) {
    e.OnSchedulerTick();
    e.Shutdown();
  });
  kernel.Serve();
  // Gone, and its worker with it: whatever was still to run has run.
  engine.reset();
  // Each run ends with a refresh: one means the second never ran.
  EXPECT_EQ(kernel.Stop(), 1u);
  ASSERT_GE(probe.Records().size(), 1u);
  EXPECT_EQ(probe.Records()[0].commandLine, kTwelve + L"-4");
}

}  // namespace
}  // namespace enginetest
