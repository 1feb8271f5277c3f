// The Start menu's shortcuts as the shell reads them: a fixture Start menu
// of real shortcuts, written with the shell's link interface in the test's
// prefix, to programs, to a document, to a missing file, to an uninstaller,
// to Orvane's own program, with an apostrophe in a name, beside a ".url"
// file; and the prospects they give.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/text_rules.h"
#include "common/win32/text.h"
#include "prospects/app/start_menu_shell.h"
#include "prospects/core/start_menu.h"
#include "tests/support/shell_link.h"
#include "tests/support/temp_store.h"

namespace fs = std::filesystem;

namespace {

struct ComApartment {
  ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~ComApartment() { CoUninitialize(); }
};

void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// A Start menu in a folder of its own: "programs" is what the system's
// folder would be, "apps" the installed programs.
class FixtureStartMenu : public ::testing::Test {
 protected:
  FixtureStartMenu() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    root_ = fs::path(temp) / ("orvane-start-menu-" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(root_);
    programs_ = root_ / "Start Menu" / "Programs";
    apps_ = root_ / "Apps";
    install_ = root_ / "Orvane";
    fs::create_directories(programs_ / "Accessories");
    for (const char* file : {"editor.exe", "obrien.exe", "unins000.exe", "tool.exe", "docs\\readme.txt"})
      Touch(apps_ / file);
    Touch(install_ / "kernel.exe");
    Touch(apps_ / "gone.exe");

    Link("Accessories\\Text Editor.lnk", apps_ / "editor.exe");
    Link("O'Brien's Tool.lnk", apps_ / "obrien.exe");
    Link("Tool Fast.lnk", apps_ / "tool.exe", L"/fast");
    Link("Read Me.lnk", apps_ / "docs" / "readme.txt");
    Link("Gone Tool.lnk", apps_ / "gone.exe");
    Link("Uninstall Tools.lnk", apps_ / "unins000.exe");
    Link("Orvane Kernel.lnk", install_ / "kernel.exe");
    std::ofstream(programs_ / "Web Site.url") << "[InternetShortcut]\r\nURL=http://example.com/\r\n";
    std::ofstream(programs_ / "Broken.lnk") << "not a shortcut";
    // The target goes after its shortcut was made, as an uninstalled program's does.
    fs::remove(apps_ / "gone.exe");
  }
  ~FixtureStartMenu() override {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  void Link(const std::string& name, const fs::path& target, const std::wstring& arguments = L"") {
    ASSERT_TRUE(testsupport::MakeShellLink((programs_ / name).wstring(), target.wstring(), arguments)) << name;
  }
  std::string App(const std::string& file) const { return common::Narrow((apps_ / file).wstring()); }

  ComApartment com_;
  fs::path root_, programs_, apps_, install_;
};

}  // namespace

TEST_F(FixtureStartMenu, EveryShortcutIsReadWithItsTarget) {
  std::vector<prospects::StartMenuShortcut> read = prospects::ReadShortcuts({programs_.wstring()});
  std::sort(read.begin(), read.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  struct Expected {
    std::string name, target, arguments;
    bool found;
  };
  const std::vector<Expected> expected = {
      {"Gone Tool", App("gone.exe"), "", false},
      {"O'Brien's Tool", App("obrien.exe"), "", true},
      {"Orvane Kernel", common::Narrow((install_ / "kernel.exe").wstring()), "", true},
      {"Read Me", App("docs\\readme.txt"), "", true},
      {"Text Editor", App("editor.exe"), "", true},
      {"Tool Fast", App("tool.exe"), "/fast", true},
      {"Uninstall Tools", App("unins000.exe"), "", true},
  };
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(read[i].name, expected[i].name);
    EXPECT_TRUE(common::EqualsIgnoringCase(read[i].target, expected[i].target)) << read[i].target;
    EXPECT_EQ(read[i].arguments, expected[i].arguments);
    EXPECT_EQ(read[i].targetFound, expected[i].found);
  }
}

TEST_F(FixtureStartMenu, TheProgramsBecomeProspectsOnceAndTheRestIsCounted) {
  testsupport::TempStore store;
  const std::string installFolder = common::Narrow(install_.wstring());
  const auto first =
      prospects::AddStartMenuPrograms(store.db(), prospects::ReadShortcuts({programs_.wstring()}), installFolder);
  EXPECT_EQ(first.added.size(), 3u);
  ASSERT_EQ(first.cleaned.size(), 1u);
  EXPECT_EQ(first.cleaned[0].name, "O'Brien's Tool");
  EXPECT_EQ(first.cleaned[0].text, "obriens tool");
  EXPECT_EQ(first.noProgram, 3);  // the document, the missing file and the uninstaller
  EXPECT_EQ(first.ownPrograms, 1);
  EXPECT_TRUE(first.refused.empty());

  auto s = store.db().Prepare(
      "SELECT type, typeMainObject, mainObject, typeParameter, parameter, userCommand, interval FROM Commands "
      "ORDER BY userCommand");
  struct Row {
    std::string text, target;
    std::optional<std::string> parameter;
  };
  const std::vector<Row> expected = {
      {"obriens tool", App("obrien.exe"), std::nullopt},
      {"text editor", App("editor.exe"), std::nullopt},
      {"tool fast", App("tool.exe"), "/fast"},
  };
  for (const Row& row : expected) {
    ASSERT_TRUE(s.Step()) << row.text;
    EXPECT_EQ(s.Int64(0), 2);  // a prospect
    EXPECT_EQ(s.Int64(1), 0);  // an application
    EXPECT_TRUE(common::EqualsIgnoringCase(s.Text(2), row.target)) << s.Text(2);
    EXPECT_EQ(s.OptInt64(3), row.parameter ? std::optional<int64_t>(0) : std::nullopt);
    EXPECT_EQ(s.OptText(4), row.parameter);
    EXPECT_EQ(s.Text(5), row.text);
    EXPECT_EQ(s.OptInt64(6), std::optional<int64_t>(0));  // "Times captured"
  }
  EXPECT_FALSE(s.Step());
  s.Reset();

  const auto second =
      prospects::AddStartMenuPrograms(store.db(), prospects::ReadShortcuts({programs_.wstring()}), installFolder);
  EXPECT_TRUE(second.added.empty());
  EXPECT_EQ(second.known, 3);
  EXPECT_EQ(store.db().QueryInt("SELECT COUNT(*) FROM Commands"), 3);
}

TEST(StartMenuFolders, TheMachinesAndTheUsersProgramsFolders) {
  const std::vector<std::wstring> folders = prospects::StartMenuFolders();
  ASSERT_EQ(folders.size(), 2u);
  for (const std::wstring& f : folders) {
    EXPECT_TRUE(common::EndsWithIgnoringCase(common::Narrow(f), "\\Programs")) << common::Narrow(f);
  }
  EXPECT_NE(folders[0], folders[1]);
}
