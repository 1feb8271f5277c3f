// The engine when the store cannot be had: a look-up the store refuses keeps
// its chord and runs it when the store comes back, in the order typed, or
// reports it after its bound; a refused gathering starts nothing and the
// next tick gathers; refused prospect reports are tried again on the
// scheduler's ticks; and while a store call waits, typed keys still reach
// the other programs at once, because the hooks live on a thread of their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/win32/text.h"
#include "sentrix/engine/command_list.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

using sentrix::StoreResult;
using Call = FakeStore::Call;

const std::wstring kTwelve(12, L' ');

size_t CountOf(const std::vector<std::string>& lookups, const std::string& shortcut) {
  return static_cast<size_t>(std::count(lookups.begin(), lookups.end(), shortcut));
}

std::vector<std::wstring> SortedLines(const harness::Probe& probe) {
  std::vector<std::wstring> lines;
  for (const auto& r : probe.Records()) lines.push_back(r.commandLine);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Lets a stalled store go when the test ends early, so the host can end.
struct ReleaseAtEnd {
  FakeStore& store;
  ~ReleaseAtEnd() { store.Release(); }
};

// Both ways a store refuses a call: held by another program, or failing.
constexpr StoreResult kRefusals[] = {StoreResult::kBusy, StoreResult::kFailed};

void SchedulerTick(EngineHost& engine) {
  engine.OnHostThread([](sentrix::Engine& e) { e.OnSchedulerTick(); });
}

class EngineStoreRetry : public ::testing::Test {
 protected:
  // The host's programs are probes and its store knows three shortcuts;
  // returns that store.
  FakeStore& SetUpHost(EngineHost& engine) {
    engine.host().UseProbeFor(L"C:\\");
    FakeStore& store = engine.host().store;
    store.SetShortcut("K2", "-17");
    store.SetShortcut("B", "-5");
    store.SetShortcut("M1", "-8");
    return store;
  }

  harness::Probe probe_;
};

TEST_F(EngineStoreRetry, RefusedLookUpKeepsItsChordUntilTheStoreComesBack) {
  EngineHost engine;
  FakeStore& store = SetUpHost(engine);
  size_t runs = 0;
  for (StoreResult refusal : kRefusals) {
    SCOPED_TRACE(static_cast<int>(refusal));
    const size_t before = store.Lookups().size();
    store.Refuse(Call::kExists, refusal);
    TypeChord("K2");
    // Tried again and again by the retry timer.
    ASSERT_TRUE(harness::WaitFor([&] { return store.Lookups().size() >= before + 3; }));
    // A chord typed meanwhile waits behind the first, unasked.
    TypeChord("B");
    ASSERT_TRUE(engine.Drain());
    store.Allow(Call::kExists);
    runs += 2;
    ASSERT_TRUE(probe_.WaitForRecords(runs));
    auto lookups = store.Lookups();
    lookups.erase(lookups.begin(), lookups.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_GE(lookups.size(), 4u);
    EXPECT_EQ(lookups.back(), "B");
    EXPECT_EQ(CountOf(lookups, "B"), 1u);  // asked once, after K2 had run
    EXPECT_EQ(CountOf(lookups, "K2"), lookups.size() - 1);
  }
  EXPECT_EQ(SortedLines(probe_), (std::vector<std::wstring>{kTwelve + L"-17", kTwelve + L"-17", kTwelve + L"-5",
                                                             kTwelve + L"-5"}));
  EXPECT_TRUE(engine.host().Troubles().empty());
}

TEST_F(EngineStoreRetry, ChordTheStoreKeepsRefusingIsReportedAndDropped) {
  sentrix::EngineTimings timings;
  timings.lookupRetryMs = 100;
  timings.lookupGiveUpMs = 1000;
  EngineHost engine(timings);
  FakeStore& store = SetUpHost(engine);
  struct Case {
    StoreResult refusal;
    const wchar_t* text;
  } cases[] = {
      {StoreResult::kBusy,
       L"The shortcut <Ctrl-Shift K2> did not run: the command store was busy for 1 second. Type it again when the "
       L"store is free."},
      {StoreResult::kFailed,
       L"The shortcut <Ctrl-Shift K2> did not run: the command store could not be read for 1 second. Type it again "
       L"later."},
  };
  size_t troubles = 0;
  size_t runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.refusal));
    store.Refuse(Call::kExists, c.refusal);
    TypeChord("K2");
    ++troubles;
    ASSERT_TRUE(harness::WaitFor([&] { return engine.host().Troubles().size() >= troubles; }));
    EXPECT_EQ(engine.host().Troubles().back(), c.text);
    const size_t asked = store.Lookups().size();
    // Dropped: once the store is back, only the next chord runs.
    store.Allow(Call::kExists);
    TypeChord("M1");
    ASSERT_TRUE(probe_.WaitForRecords(++runs));
    EXPECT_EQ(probe_.Records().back().commandLine, kTwelve + L"-8");
    auto lookups = store.Lookups();
    EXPECT_EQ(std::vector<std::string>(lookups.begin() + static_cast<std::ptrdiff_t>(asked), lookups.end()),
              std::vector<std::string>{"M1"});
  }
  EXPECT_EQ(probe_.Records().size(), runs);
}

TEST_F(EngineStoreRetry, RefusedGatheringStartsNothingAndTheNextTickRunsIt) {
  EngineHost engine;
  FakeStore& store = SetUpHost(engine);
  size_t runs = 0;
  for (StoreResult refusal : kRefusals) {
    SCOPED_TRACE(static_cast<int>(refusal));
    const std::string due = refusal == StoreResult::kBusy ? "-4" : "-6";
    store.SetDueAnswers({due});
    store.Refuse(Call::kGather, refusal);
    SchedulerTick(engine);
    EXPECT_EQ(store.GatherCalls(), 1);  // no second call after a refusal
    store.Allow(Call::kGather);
    SchedulerTick(engine);
    ASSERT_TRUE(probe_.WaitForRecords(++runs));
    // Runs keep their order: a start by the refused tick would stand first.
    EXPECT_EQ(probe_.Records().back().commandLine, kTwelve + std::wstring(due.begin(), due.end()));
  }
  EXPECT_EQ(probe_.Records().size(), runs);
  ASSERT_TRUE(harness::WaitFor([&] { return engine.host().Events().size() >= 4; }));
  EXPECT_EQ(engine.host().Events(), (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
}

std::string OwnProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return sentrix::CommandList::NameOfPath(common::Narrow(std::wstring(path, n)));
}

TEST_F(EngineStoreRetry, RefusedProspectReportsAreTriedAgainOnTheSchedulersTicks) {
  for (StoreResult refusal : kRefusals) {
    SCOPED_TRACE(static_cast<int>(refusal));
    EngineHost engine;
    FakeStore& store = SetUpHost(engine);
    KeyWindow own(L"EngineRetrySampleWindow", L"sampled");  // this program owns a window
    store.Refuse(Call::kAddSpecial, refusal);
    engine.OnHostThread([](sentrix::Engine& e) { e.OnSampleTick(); });
    // Once the sample is in, a flush has something to report, and is refused.
    ASSERT_TRUE(harness::WaitFor([&] {
      engine.OnHostThread([](sentrix::Engine& e) { e.OnFlushTick(); });
      return store.RefusedProspects() > 0;
    }));
    // Still refused: a tick tries again (a busy store once per tick) and nothing is taken.
    const int refused = store.RefusedProspects();
    SchedulerTick(engine);
    EXPECT_GT(store.RefusedProspects(), refused);
    EXPECT_TRUE(store.Prospects().empty());
    if (refusal == StoreResult::kBusy) {
      EXPECT_EQ(store.RefusedProspects(), refused + 1);
    }
    // The store takes them again: the next tick hands them over, this program among them.
    store.Allow(Call::kAddSpecial);
    SchedulerTick(engine);
    auto prospects = store.Prospects();
    const std::string name = OwnProgramName();
    EXPECT_TRUE(std::any_of(prospects.begin(), prospects.end(),
                            [&](const auto& p) { return std::get<0>(p) == name && std::get<2>(p) == 1; }))
        << name;
    // Handed over once: later ticks have nothing to try again.
    const size_t taken = prospects.size();
    SchedulerTick(engine);
    EXPECT_EQ(store.Prospects().size(), taken);
  }
}

TEST_F(EngineStoreRetry, KeysReachOtherWindowsWhileAStoreCallWaits) {
  EngineHost engine;
  FakeStore& store = SetUpHost(engine);
  InputMark mark;
  store.SetDueAnswers({"-4"});
  store.Stall(Call::kGather);
  ReleaseAtEnd release{store};
  engine.PostToHostThread([](sentrix::Engine& e) { e.OnSchedulerTick(); });
  ASSERT_TRUE(harness::WaitFor([&] { return store.Stalled(); }));

  // The window's thread waits inside the store; a chord and a word typed
  // now reach the focused window in time, not when the store call ends.
  // Each key waits for the hooks, so the deadline counts from the first key.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  const std::string word = "ORVANEHOOK";
  TypeChord("K2");
  for (char c : word) Press(static_cast<WORD>(c));
  const std::vector<WPARAM> expected(word.begin(), word.end());
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const bool arrived = left.count() > 0 && PumpUntil(
                                               [&] {
                                                 const auto keys = mark.window().Keys();
                                                 return keys.size() >= expected.size() &&
                                                        std::equal(expected.begin(), expected.end(),
                                                                   keys.end() - static_cast<std::ptrdiff_t>(expected.size()));
                                               },
                                               left);
  const bool stillWaiting = store.Stalled();
  EXPECT_TRUE(arrived) << "typed keys were held up while the store call waited";
  EXPECT_TRUE(stillWaiting) << "the store call ended before the keys arrived";

  // Once the store answers, the due command runs, and the chord after it.
  store.Release();
  ASSERT_TRUE(probe_.WaitForRecords(2));
  EXPECT_EQ(SortedLines(probe_), (std::vector<std::wstring>{kTwelve + L"-17", kTwelve + L"-4"}));
  EXPECT_EQ(CountOf(store.Lookups(), "K2"), 1u);
}

}  // namespace
}  // namespace enginetest
