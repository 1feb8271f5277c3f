// hatchway.exe itself under Wine: started as the shell starts it, with the
// paths of a Send To, it starts one Kernel per path (the probe stands in
// for kernel.exe) from the folder the product key's "UninstallString"
// names, or from its own folder when that value is missing or stale; and
// with the real kernel.exe the wizard opens on the path.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/registry_names.h"
#include "common/win32/text.h"
#include "kernel/resource.h"
#include "remover/tests/machine_values.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using harness::Probe;
using harness::TestInstall;

using common::kProductKey;
constexpr const wchar_t* kValue = L"UninstallString";
const std::wstring kEight(8, L' ');

class HatchwayE2E : public ::testing::Test {
 protected:
  // The product's folder, where the probe is kernel.exe, and another
  // folder that holds only Hatchway.
  HatchwayE2E() {
    CopyFileW(Probe::ProgramPath().c_str(), product_.Path(L"kernel.exe").c_str(), FALSE);
  }
  ~HatchwayE2E() override { SetEnvironmentVariableW(L"ORVANE_HATCHWAY_TEST_FOLDER", nullptr); }

  // Hatchway as the shell starts it: its quoted path, a blank, the paths.
  harness::Process RunHatchway(TestInstall& from, const std::wstring& paths) {
    return from.Run(L"hatchway.exe", L"\"" + from.Path(L"hatchway.exe") + L"\" " + paths);
  }
  static bool EndsWithZero(const harness::Process& p) {
    DWORD code = 99;
    return p.Wait(20s, &code) && code == 0;
  }
  std::vector<std::wstring> SortedLines() const {
    std::vector<std::wstring> lines;
    for (const auto& r : probe_.Records()) lines.push_back(r.commandLine);
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  removertest::MachineValueKeeper keeper_{kProductKey, kValue};
  Probe probe_;
  TestInstall product_;
  TestInstall launcher_{{L"hatchway.exe"}};
};

}  // namespace

TEST_F(HatchwayE2E, ThreePathsStartThreeKernelsFromTheProductKeysFolder) {
  // An expandable value, expanded with Hatchway's own environment.
  SetEnvironmentVariableW(L"ORVANE_HATCHWAY_TEST_FOLDER", product_.folder().c_str());
  removertest::SetMachineText(kProductKey, kValue, L"\"%ORVANE_HATCHWAY_TEST_FOLDER%\\unins000.exe\" /S",
                              REG_EXPAND_SZ);
  auto run = RunHatchway(launcher_, L"\"C:\\My Files\\plan.doc\" \"C:\\Tools\\calc.exe\"  \"C:\\Setup\\Setup.Exe\"");
  EXPECT_TRUE(EndsWithZero(run));
  ASSERT_TRUE(probe_.WaitForRecords(3));
  std::vector<std::wstring> expected = {kEight + L"\"C:\\My Files\\plan.doc\"", kEight + L"C:\\Tools\\calc.exe",
                                        kEight + L"\"C:\\Setup\\Setup.Exe\""};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedLines(), expected);
  for (const auto& r : probe_.Records()) {
    EXPECT_EQ(r.show, SW_SHOW) << "shown, so that the wizard can be seen";
    EXPECT_EQ(r.folder, launcher_.folder() + L"\\") << "Hatchway's own current folder";
  }
}

TEST_F(HatchwayE2E, AMissingOrStaleValueFallsBackToHatchwaysOwnFolder) {
  CopyFileW(Probe::ProgramPath().c_str(), launcher_.Path(L"kernel.exe").c_str(), FALSE);
  // The product's kernel.exe goes, so that only the fallback can start one.
  DeleteFileW(product_.Path(L"kernel.exe").c_str());
  struct Case {
    const char* what;
    std::optional<std::wstring> value;
  } cases[] = {
      {"no value", std::nullopt},
      {"a folder without kernel.exe", L"\"" + product_.folder() + L"\\unins000.exe\""},
      {"no quoted path", L"unins000.exe /S"},
  };
  size_t records = 0;
  for (const Case& c : cases) {
    if (c.value) removertest::SetMachineText(kProductKey, kValue, *c.value);
    else removertest::DeleteMachineValue(kProductKey, kValue);
    auto run = RunHatchway(launcher_, L"\"C:\\Docs\\a.txt\"");
    EXPECT_TRUE(EndsWithZero(run)) << c.what;
    ASSERT_TRUE(probe_.WaitForRecords(++records)) << c.what;
    EXPECT_EQ(probe_.Records().back().commandLine, kEight + L"\"C:\\Docs\\a.txt\"") << c.what;
  }
}

TEST_F(HatchwayE2E, NoKernelAnywhereOrNoPathStartsNothingAndEndsWithZero) {
  DeleteFileW(product_.Path(L"kernel.exe").c_str());
  removertest::SetMachineText(kProductKey, kValue, L"\"" + product_.folder() + L"\\unins000.exe\"");
  EXPECT_TRUE(EndsWithZero(RunHatchway(launcher_, L"\"C:\\Docs\\a.txt\"")));
  // Without a path there is nothing to hand over, wherever Kernel is.
  CopyFileW(Probe::ProgramPath().c_str(), product_.Path(L"kernel.exe").c_str(), FALSE);
  EXPECT_TRUE(EndsWithZero(launcher_.Run(L"hatchway.exe", L"")));
  EXPECT_TRUE(EndsWithZero(RunHatchway(launcher_, L"\"\"  ")));
  // The sentinel: a start that does reach Kernel is the only one recorded.
  EXPECT_TRUE(EndsWithZero(RunHatchway(launcher_, L"C:\\Tools\\calc.exe")));
  ASSERT_TRUE(probe_.WaitForRecords(1));
  EXPECT_EQ(SortedLines(), std::vector<std::wstring>{kEight + L"C:\\Tools\\calc.exe"});
}

TEST_F(HatchwayE2E, TheRealKernelOpensItsWizardOnTheQuotedDocument) {
  TestInstall installed({L"kernel.exe", L"tallyport.dll"});
  removertest::SetMachineText(kProductKey, kValue, L"\"" + installed.folder() + L"\\unins000.exe\"");
  EXPECT_TRUE(EndsWithZero(RunHatchway(launcher_, L"\"C:\\My Files\\plan.doc\"")));
  HWND wizard = nullptr;
  ASSERT_TRUE(harness::WaitFor([&] {
    return (wizard = FindWindowW(L"ThunderRT6FormDC", L"Hatchway")) && IsWindowVisible(wizard);
  }, 30s));
  HWND reference = GetDlgItem(wizard, IDC_WIZ_TXT_REFERENCE);
  wchar_t text[MAX_PATH] = {};
  SendMessageW(reference, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"\"C:\\My Files\\plan.doc\"");
  DWORD kernel = 0;
  GetWindowThreadProcessId(wizard, &kernel);
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  const common::Handle process(OpenProcess(SYNCHRONIZE, FALSE, kernel));
  ASSERT_TRUE(process);
  EXPECT_EQ(WaitForSingleObject(process.get(), 20000), WAIT_OBJECT_0) << "closing the wizard ends Kernel";
}
