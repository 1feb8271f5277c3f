// The dropped files' wizards under Wine: Kernel (the probe, which stays a
// while) is started shown with each command line in turn, the next only
// once the one before has ended, and those still waiting are dropped when
// Sentrix closes.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>

#include "common/win32/handles.h"
#include "sentrix/tests/engine_test_host.h"
#include "tests/harness/wine_harness.h"

namespace enginetest {
namespace {

const std::wstring kTwelve(12, L' ');

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = static_cast<wchar_t>(std::towlower(c));
  return s;
}

// Running processes whose image is the probe and that this process started
// (other tests, run at the same time, start probes of their own).
int RunningProbes() {
  const std::wstring probe = Lower(harness::Probe::ProgramPath());
  const common::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return -1;
  int count = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap.get(), &entry); more; more = Process32NextW(snap.get(), &entry)) {
    if (entry.th32ParentProcessID != GetCurrentProcessId()) continue;
    const common::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    if (!process) continue;
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process.get(), 0, path, &size) && Lower(path) == probe) ++count;
  }
  return count;
}

class StayingProbe {
 public:
  explicit StayingProbe(int ms) { SetEnvironmentVariableW(L"ORVANE_PROBE_STAY_MS", std::to_wstring(ms).c_str()); }
  ~StayingProbe() { SetEnvironmentVariableW(L"ORVANE_PROBE_STAY_MS", nullptr); }
  StayingProbe(const StayingProbe&) = delete;
  StayingProbe& operator=(const StayingProbe&) = delete;
};

class EngineWizards : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    engine_.host().UseProbeFor(temp);
  }
  harness::Probe probe_;
  StayingProbe stay_{800};
  EngineHost engine_;
};

}  // namespace

TEST_F(EngineWizards, OneWizardAtATimeInTheOrderDropped) {
  const std::vector<std::wstring> lines = {kTwelve + L"\"C:\\a.txt\"", kTwelve + L"C:\\b.exe",
                                           kTwelve + L"\"C:\\c d\\e.doc\""};
  engine_.OnHostThread([&](sentrix::Engine& e) { e.QueueWizardStarts(lines); });
  size_t waiting = 99;
  engine_.OnHostThread([&](sentrix::Engine& e) { waiting = e.WaitingWizards(); });
  EXPECT_EQ(waiting, 2u) << "the first is on its way";
  // Never two Kernels at once, however often it is looked at.
  int most = 0;
  ASSERT_TRUE(harness::WaitFor([&] {
    most = std::max(most, RunningProbes());
    return probe_.Records().size() >= 3 && RunningProbes() == 0;
  }, 30s, 10ms));
  EXPECT_EQ(most, 1);
  const auto records = probe_.Records();
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].commandLine, lines[i]);
    EXPECT_EQ(records[i].show, SW_SHOW) << "Kernel is shown, so the wizard can be";
  }
  EXPECT_TRUE(engine_.Drain());
  EXPECT_EQ(engine_.host().Events(), std::vector<std::string>{}) << "no busy icon for a wizard";
  // A later drop starts at once again.
  engine_.OnHostThread([&](sentrix::Engine& e) { e.QueueWizardStarts({kTwelve + L"\"C:\\f.txt\""}); });
  ASSERT_TRUE(probe_.WaitForRecords(4));
  EXPECT_EQ(probe_.Records()[3].commandLine, kTwelve + L"\"C:\\f.txt\"");
}

TEST_F(EngineWizards, AKernelThatCannotStartPassesItsTurnOn) {
  sentrix::ProgramPaths missing = engine_.host().Paths();
  missing.kernel = L"C:\\nowhere\\kernel.exe";
  engine_.host().SetPaths(missing);
  engine_.OnHostThread(
      [&](sentrix::Engine& e) { e.QueueWizardStarts({kTwelve + L"\"C:\\a.txt\"", kTwelve + L"\"C:\\b.txt\""}); });
  size_t waiting = 99;
  ASSERT_TRUE(harness::WaitFor([&] {
    engine_.OnHostThread([&](sentrix::Engine& e) { waiting = e.WaitingWizards(); });
    return waiting == 0;
  })) << "the second was tried after the first failed";
  // Nothing holds the turn: the next drop starts at once.
  engine_.host().UseProbeFor(missing.programsFolder);
  engine_.OnHostThread([&](sentrix::Engine& e) { e.QueueWizardStarts({kTwelve + L"\"C:\\c.txt\""}); });
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"\"C:\\c.txt\"");
}

TEST_F(EngineWizards, ThoseStillWaitingAreDroppedAtShutdown) {
  engine_.OnHostThread([&](sentrix::Engine& e) {
    e.QueueWizardStarts({kTwelve + L"\"C:\\a.txt\"", kTwelve + L"\"C:\\b.txt\"", kTwelve + L"\"C:\\c.txt\""});
  });
  ASSERT_TRUE(probe_.WaitForRecords(1));
  engine_.OnHostThread([&](sentrix::Engine& e) { e.Shutdown(); });
  // The first Kernel's end, which would start the next, comes and goes.
  ASSERT_TRUE(harness::WaitFor([&] { return RunningProbes() == 0; }, 20s));
  ASSERT_TRUE(engine_.Drain());
  EXPECT_EQ(probe_.Records().size(), 1u);
  size_t waiting = 99;
  engine_.OnHostThread([&](sentrix::Engine& e) { waiting = e.WaitingWizards(); });
  EXPECT_EQ(waiting, 0u);
}

TEST_F(EngineWizards, AForgottenLeftButtonIsDownAgainOnlyWithItsNextPress) {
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
