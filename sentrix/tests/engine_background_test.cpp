// The scheduler tick, Kernel's refresh, the usage sample and flush, and the
// wheel forwarding, with the engine in its test host under Wine.
#include <gtest/gtest.h>

#include <algorithm>

#include "sentrix/engine/command_list.h"
#include "sentrix/engine/kernel_refresh.h"
#include "sentrix/engine/process_programs.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

const std::wstring kTwelve(12, L' ');

class EngineBackground : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_.host().UseProbeFor(L"C:\\");
  }

  void Tick() {
    engine_.OnHostThread([](sentrix::Engine& e) { e.OnSchedulerTick(); });
  }
  // A tick with `due` as the store's answers; true once the probe has
  // recorded `starts` starts in all.
  bool TickAndWait(std::vector<std::string> due, size_t starts) {
    engine_.host().store.SetDueAnswers(std::move(due));
    Tick();
    return probe_.WaitForRecords(starts);
  }
  std::vector<std::wstring> CommandLines() const {
    std::vector<std::wstring> lines;
    for (const auto& record : probe_.Records()) lines.push_back(record.commandLine);
    return lines;
  }

  harness::Probe probe_;
  EngineHost engine_;
};

TEST_F(EngineBackground, TwoDueCommandsStartOnePromptor) {
  ASSERT_TRUE(TickAndWait({"-12-15"}, 1));
  // A second tick with another due command marks the end of the first.
  ASSERT_TRUE(TickAndWait({"-99"}, 2));
  EXPECT_EQ(CommandLines(), (std::vector<std::wstring>{kTwelve + L"-12-15", kTwelve + L"-99"}));
  ASSERT_TRUE(harness::WaitFor([&] { return engine_.host().Events().size() >= 4; }));
  EXPECT_EQ(engine_.host().Events(), (std::vector<std::string>{"busy", "idle", "busy", "idle"}));
}

TEST_F(EngineBackground, DueListLongerThanOneBufferStillStartsOnePromptor) {
  // Three bufferfuls, as Storelink hands out a long due list, then nothing.
  std::vector<std::string> answers;
  std::wstring expected = kTwelve;
  int id = 1000;
  for (int call = 0; call < 3; ++call) {
    std::string list;
    while (list.size() + 5 <= 199) {
      list += '-';
      list += std::to_string(id);
      expected += L"-" + std::to_wstring(id);
      ++id;
    }
    answers.push_back(list);
  }
  ASSERT_TRUE(TickAndWait(answers, 1));
  EXPECT_EQ(engine_.host().store.GatherCalls(), 4);
  ASSERT_TRUE(TickAndWait({"-7"}, 2));
  EXPECT_EQ(CommandLines(), (std::vector<std::wstring>{expected, kTwelve + L"-7"}));
}

TEST_F(EngineBackground, NothingDueStartsNothing) {
  engine_.host().store.SetDueAnswers({});
  Tick();
  EXPECT_EQ(engine_.host().store.GatherCalls(), 1);
  ASSERT_TRUE(TickAndWait({"-3"}, 1));
  EXPECT_EQ(CommandLines(), std::vector<std::wstring>{kTwelve + L"-3"});
}

TEST_F(EngineBackground, ScheduledRunRefreshesKernelsCommandsTree) {
  // Kernel's shape: two frames, two trees in the second; only the second
  // tree of the second frame is the commands tree.
  KeyWindow kernel(L"ThunderRT6FormDC", L"Orvane Kernel");
  KeyWindow frame1(L"ThunderRT6Frame", L"", kernel.hwnd());
  KeyWindow frame2(L"ThunderRT6Frame", L"", kernel.hwnd());
  KeyWindow tree1a(L"TreeView20WndClass", L"", frame1.hwnd());
  KeyWindow tree1b(L"TreeView20WndClass", L"", frame1.hwnd());
  KeyWindow tree2a(L"TreeView20WndClass", L"", frame2.hwnd());
  KeyWindow tree2b(L"TreeView20WndClass", L"", frame2.hwnd());
  engine_.host().store.SetDueAnswers({"-4"});
  Tick();
  ASSERT_TRUE(PumpUntil([&] { return !tree2b.Keys().empty(); }));
  EXPECT_EQ(tree2b.Keys(), (std::vector<WPARAM>{VK_F5}));
  // The refresh comes after Promptor's start.
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"-4");
  for (const KeyWindow* other : {&kernel, &frame1, &frame2, &tree1a, &tree1b, &tree2a})
    EXPECT_TRUE(other->Keys().empty());
}

TEST_F(EngineBackground, KernelOfAnotherShapeIsLeftAlone) {
  KeyWindow kernel(L"ThunderRT6FormDC", L"Orvane Kernel");
  KeyWindow frame1(L"ThunderRT6Frame", L"", kernel.hwnd());
  KeyWindow tree1a(L"TreeView20WndClass", L"", frame1.hwnd());
  KeyWindow tree1b(L"TreeView20WndClass", L"", frame1.hwnd());
  engine_.host().store.SetDueAnswers({"-4"});
  Tick();
  // The next run starts only after the first one's refresh attempt; a
  // refresh would be sent to a window of this thread, so keep pumping.
  engine_.host().store.SetDueAnswers({"-5"});
  Tick();
  ASSERT_TRUE(PumpUntil([&] { return probe_.Records().size() >= 2; }));
  EXPECT_EQ(probe_.Records()[1].commandLine, kTwelve + L"-5");
  for (const KeyWindow* w : {&kernel, &frame1, &tree1a, &tree1b}) EXPECT_TRUE(w->Keys().empty());
}

std::string OwnProgramName() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::string narrow;
  for (DWORD i = 0; i < n; ++i) narrow.push_back(static_cast<char>(path[i]));
  return sentrix::CommandList::NameOfPath(narrow);
}

// The count the flush reports for `name`, or 0.
int32_t FlushedCount(EngineHost& engine, const std::string& name) {
  const size_t before = engine.host().store.Prospects().size();
  engine.OnHostThread([](sentrix::Engine& e) { e.OnFlushTick(); });
  auto prospects = engine.host().store.Prospects();
  for (size_t i = before; i < prospects.size(); ++i)
    if (std::get<0>(prospects[i]) == name) return std::get<2>(prospects[i]);
  return 0;
}

TEST_F(EngineBackground, SamplesCountTheProgramsThatOwnWindows) {
  // This test program owns the host's window and three windows of its own.
  KeyWindow a(L"EngineSampleWindow", L"one");
  KeyWindow b(L"EngineSampleWindow", L"two");
  KeyWindow c(L"EngineSampleWindow", L"three");
  const std::string name = OwnProgramName();
  EXPECT_EQ(FlushedCount(engine_, name), 0);
  for (int32_t sample = 1; sample <= 3; ++sample) {
    engine_.OnHostThread([](sentrix::Engine& e) { e.OnSampleTick(); });
    ASSERT_TRUE(harness::WaitFor([&] { return FlushedCount(engine_, name) == sample; })) << sample;
  }
  // The flush reports the path as the sample found it.
  auto prospects = engine_.host().store.Prospects();
  auto it = std::find_if(prospects.begin(), prospects.end(), [&](const auto& p) { return std::get<0>(p) == name; });
  ASSERT_NE(it, prospects.end());
  EXPECT_NE(std::get<1>(*it).find(name), std::string::npos);
}

TEST_F(EngineBackground, WheelReachesTheGridWindowsAsOneArrowKey) {
  KeyWindow maintenance(L"ThunderRT6FormDC", L"Orvane Maintenance");
  KeyWindow prospects(L"ThunderRT6FormDC", L"Orvane Command Prospects");
  KeyWindow other(L"ThunderRT6FormDC", L"Orvane Somewhere Else");
  // Another window has the focus; the grids get the key all the same.
  ShowWindow(other.hwnd(), SW_SHOW);
  SetForegroundWindow(other.hwnd());
  struct Case {
    int delta;
    WPARAM key;
  } cases[] = {{120, VK_UP}, {-120, VK_DOWN}, {360, VK_UP}, {-240, VK_DOWN}};
  std::vector<WPARAM> expected;
  for (const Case& c : cases) {
    Wheel(c.delta);
    expected.push_back(c.key);
    ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() >= expected.size(); })) << c.delta;
  }
  // One more turn marks the end: any key more for the turns before would
  // have come ahead of its key.
  Wheel(-120);
  expected.push_back(VK_DOWN);
  ASSERT_TRUE(PumpUntil([&] { return maintenance.Keys().size() >= expected.size(); }));
  ASSERT_TRUE(PumpUntil([&] { return prospects.Keys().size() >= expected.size(); }));
  EXPECT_EQ(maintenance.Keys(), expected);
  EXPECT_EQ(prospects.Keys(), expected);
  EXPECT_TRUE(other.Keys().empty());
}

std::wstring Upper(std::wstring text) {
  CharUpperW(text.data());
  return text;
}

TEST(ProcessPrograms, OwnProcessGivesItsProgramFile) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring own(path, n);
  auto programs = sentrix::ProgramFilesOfProcess(GetCurrentProcessId());
  ASSERT_EQ(programs.size(), 1u);
  // Letter case may differ between the loader's name and the image path.
  EXPECT_EQ(Upper(programs[0]), Upper(own));
  EXPECT_EQ(sentrix::ProgramOfProcess(GetCurrentProcessId()), programs[0]);
}

TEST(ProcessPrograms, ProcessThatCannotBeOpenedGivesNothing) {
  EXPECT_TRUE(sentrix::ProgramFilesOfProcess(0).empty());
  // An id no process has (ids are multiples of four).
  EXPECT_TRUE(sentrix::ProgramFilesOfProcess(0x7FFFFFF1).empty());
  EXPECT_EQ(sentrix::ProgramOfProcess(0x7FFFFFF1), L"");
}

TEST(ProcessPrograms, WindowOwnersAreListedOnce) {
  KeyWindow a(L"EngineOwnerWindow", L"a");
  KeyWindow b(L"EngineOwnerWindow", L"b");
  auto ids = sentrix::ProcessesWithTopLevelWindows();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), GetCurrentProcessId()), 1);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
}

TEST(KernelRefresh, NoKernelWindowNothingToRefresh) {
  ASSERT_EQ(FindWindowW(nullptr, L"Orvane Kernel"), nullptr);
  EXPECT_FALSE(sentrix::RefreshKernel(100));
}

}  // namespace
// The mouse hook's left button, as the drop bar reads it.
class EngineLeftButton : public ::testing::Test {
 protected:
  EngineHost engine_;
};

TEST_F(EngineLeftButton, AForgottenLeftButtonIsDownAgainOnlyWithItsNextPress) {
  INPUT input[2] = {};
  for (INPUT& in : input) in.type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  auto down = [&] {
    bool seen = false;
    engine_.OnHostThread([&](sentrix::Engine& e) { seen = e.LeftButtonDown(); });
    return seen;
  };
  ASSERT_EQ(SendInput(1, &input[0], sizeof(INPUT)), 1u);
  ASSERT_TRUE(harness::WaitFor(down));
  engine_.OnHostThread([&](sentrix::Engine& e) { e.ForgetLeftButton(); });
  EXPECT_FALSE(down()) << "forgotten while the button is still held";
  ASSERT_EQ(SendInput(1, &input[1], sizeof(INPUT)), 1u);
  ASSERT_EQ(SendInput(1, &input[0], sizeof(INPUT)), 1u);
  EXPECT_TRUE(harness::WaitFor(down)) << "the next press counts";
  ASSERT_EQ(SendInput(1, &input[1], sizeof(INPUT)), 1u);
  EXPECT_TRUE(harness::WaitFor([&] { return !down(); }));
}

}  // namespace enginetest
