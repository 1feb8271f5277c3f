// The dropped files' wizards under Wine: Kernel (the probe, which stays a
// while) is started shown with each command line in turn, the next only
// once the one before has ended, and those still waiting are dropped when
// Sentrix closes.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <functional>

#include "common/win32/handles.h"
#include "sentrix/app/drop_wizards.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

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

// Waits while this thread serves the queue's window (its starts and watch).
bool Serving(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 20s) {
  return harness::WaitFor([&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return cond();
  }, deadline, 10ms);
}

class DropWizardsTest : public ::testing::Test {
 protected:
  harness::Probe probe_;
  StayingProbe stay_{800};
  std::wstring kernel_ = harness::Probe::ProgramPath();
  sentrix::DropWizards wizards_{[this] { return kernel_; }};
};

}  // namespace

TEST_F(DropWizardsTest, OneWizardAtATimeInTheOrderDropped) {
  const std::vector<std::wstring> lines = {kTwelve + L"\"C:\\a.txt\"", kTwelve + L"C:\\b.exe",
                                           kTwelve + L"\"C:\\c d\\e.doc\""};
  wizards_.Queue(lines);
  EXPECT_EQ(wizards_.waiting(), 2u) << "the first is on its way";
  // Never two Kernels at once, however often it is looked at.
  int most = 0;
  ASSERT_TRUE(Serving([&] {
    most = std::max(most, RunningProbes());
    return probe_.Records().size() >= 3 && RunningProbes() == 0;
  }, 30s));
  EXPECT_EQ(most, 1);
  const auto records = probe_.Records();
  ASSERT_EQ(records.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].commandLine, lines[i]);
    EXPECT_EQ(records[i].show, SW_SHOW) << "Kernel is shown, so the wizard can be";
  }
  // A later drop starts at once again.
  ASSERT_TRUE(Serving([&] { return wizards_.waiting() == 0; }));
  wizards_.Queue({kTwelve + L"\"C:\\f.txt\""});
  ASSERT_TRUE(Serving([&] { return probe_.Records().size() >= 4; }));
  EXPECT_EQ(probe_.Records()[3].commandLine, kTwelve + L"\"C:\\f.txt\"");
}

TEST_F(DropWizardsTest, AKernelThatCannotStartPassesItsTurnOn) {
  kernel_ = L"C:\\nowhere\\kernel.exe";
  wizards_.Queue({kTwelve + L"\"C:\\a.txt\"", kTwelve + L"\"C:\\b.txt\""});
  ASSERT_TRUE(Serving([&] { return wizards_.waiting() == 0; })) << "the second was tried after the first failed";
  // Nothing holds the turn: the next drop starts at once.
  kernel_ = harness::Probe::ProgramPath();
  wizards_.Queue({kTwelve + L"\"C:\\c.txt\""});
  ASSERT_TRUE(Serving([&] { return probe_.Records().size() >= 1; }));
  EXPECT_EQ(probe_.Records()[0].commandLine, kTwelve + L"\"C:\\c.txt\"");
}

TEST_F(DropWizardsTest, ThoseStillWaitingAreDroppedAtShutdown) {
  wizards_.Queue({kTwelve + L"\"C:\\a.txt\"", kTwelve + L"\"C:\\b.txt\"", kTwelve + L"\"C:\\c.txt\""});
  ASSERT_TRUE(Serving([&] { return probe_.Records().size() >= 1; }));
  wizards_.End();
  EXPECT_EQ(wizards_.waiting(), 0u);
  // The first Kernel's end, which would start the next, comes and goes.
  ASSERT_TRUE(Serving([&] { return RunningProbes() == 0; }));
  EXPECT_EQ(probe_.Records().size(), 1u);
  wizards_.Queue({kTwelve + L"\"C:\\d.txt\""});
  EXPECT_EQ(wizards_.waiting(), 0u) << "nothing is queued once ended";
}
