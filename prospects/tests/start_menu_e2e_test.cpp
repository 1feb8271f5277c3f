// "Add Start-menu programs" end to end: a fresh store, shortcuts in the
// Start menu of the test's prefix, the button, the closing message, a
// double click on the new prospect, and the prompt completing and running
// the command it became. The menu item run again adds nothing.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <string>

#include "common/win32/text.h"
#include "prospects/resource.h"
#include "prospects/tests/prospects_process.h"
#include "tests/harness/wine_harness.h"
#include "tests/support/shell_link.h"

namespace fs = std::filesystem;

namespace {

using namespace harness;
using namespace prospectstest;

// A folder of the user's Start menu with shortcuts of the test's own,
// removed at the end; the rest of the Start menu stays as it is.
class StartMenuGroup {
 public:
  StartMenuGroup() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t programs[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    folder_ = fs::path(programs) / ("Orvane Test " + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder_);
  }
  ~StartMenuGroup() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    CoUninitialize();
  }
  bool Add(const std::wstring& name, const std::wstring& target) {
    return testsupport::MakeShellLink((folder_ / (name + L".lnk")).wstring(), target);
  }

 private:
  fs::path folder_;
};

std::optional<int64_t> ProspectOf(TestInstall& install, const std::wstring& target) {
  install.Reopen();
  return install.db().QueryInt("SELECT IdCommand FROM Commands WHERE mainObject = ? AND type = 2",
                               common::Narrow(target));
}

}  // namespace

TEST(StartMenuEndToEnd, AFreshStoreGetsTheStartMenusProgramsAndADoubleClickMakesACommandThePromptRuns) {
  TestInstall install({L"prospects.exe", L"tallyport.dll", L"promptor.exe"});
  ASSERT_EQ(install.db().QueryInt("SELECT COUNT(*) FROM Commands"), 0);
  Probe probe;
  StartMenuGroup menu;
  ASSERT_TRUE(menu.Add(L"Probe Tool", Probe::ProgramPath()));
  // Orvane's own program in the install folder is never proposed.
  ASSERT_TRUE(menu.Add(L"Orvane Prospects", install.Path(L"prospects.exe")));

  ProspectsProcess p(install);
  ASSERT_TRUE(p.ok());
  p.Click(IDC_ADD_START_MENU);
  const std::wstring said = p.Answer(L"Orvane", IDOK);
  EXPECT_NE(said.find(L"added as prospects"), std::wstring::npos) << common::Narrow(said);
  std::optional<int64_t> id;
  ASSERT_TRUE(WaitFor([&] { return (id = ProspectOf(install, Probe::ProgramPath())).has_value(); }));
  EXPECT_EQ(install.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", *id),
            std::optional<std::string>("probe tool"));
  EXPECT_EQ(install.db().QueryInt("SELECT interval FROM Commands WHERE IdCommand = ?", *id),
            std::optional<int64_t>(0));
  EXPECT_FALSE(install.db().QueryInt("SELECT 1 FROM Commands WHERE mainObject = ?",
                                     common::Narrow(install.Path(L"prospects.exe"))));

  // The grid lists it; a double click activates it, after the question.
  int row = -1;
  ASSERT_TRUE(WaitFor([&] { return (row = p.IndexOfId(*id)) >= 0; }));
  EXPECT_EQ(p.Rows()[static_cast<size_t>(row)][1], L"probe tool");
  EXPECT_EQ(p.Rows()[static_cast<size_t>(row)][4], L"0");
  p.DoubleClickRow(row);
  EXPECT_EQ(p.Answer(L"Confirmation", IDYES), L"Continue with activation ?");
  ASSERT_TRUE(WaitFor([&] {
    install.Reopen();
    return install.db().QueryInt("SELECT type FROM Commands WHERE IdCommand = ?", *id) == std::optional<int64_t>(0);
  }));

  // The right-click menu's item, again: nothing new, and it says so.
  const int64_t before = install.db().QueryInt("SELECT COUNT(*) FROM Commands").value_or(-1);
  PostMessageW(p.window(), WM_COMMAND, MAKEWPARAM(IDM_ADD_START_MENU, 0), 0);
  EXPECT_EQ(p.Answer(L"Orvane", IDOK).rfind(L"No new program was found in the Start menu.", 0), 0u);
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT COUNT(*) FROM Commands"), before);

  // The prompt completes the command's words and runs it.
  EXPECT_EQ(CompleteInPrompt(install, L"probe t", L"probe tool "), "");
  ASSERT_TRUE(probe.WaitForRecords(1));
  install.Reopen();
  EXPECT_EQ(install.db().QueryInt("SELECT COUNT(*) FROM Log WHERE userCommand = 'probe tool'"),
            std::optional<int64_t>(1));
}
