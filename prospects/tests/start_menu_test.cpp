#include "prospects/core/start_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "prospects/core/prospect_actions.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

namespace {

using prospects::StartMenuShortcut;

constexpr const char* kInstall = "C:\\Program Files\\Orvane";

struct Row {
  int64_t type;
  std::string mainObject;
  std::optional<int64_t> typeParameter;
  std::optional<std::string> parameter;
  std::string text;
  std::optional<int64_t> interval;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.type << ", " << r.mainObject << ", " << r.parameter.value_or("null") << ", " << r.text << ", "
            << r.interval.value_or(-1) << "}";
}

class StartMenu : public ::testing::Test {
 protected:
  std::vector<Row> Rows() {
    auto s = store_.db().Prepare(
        "SELECT type, mainObject, typeParameter, parameter, userCommand, interval FROM Commands ORDER BY IdCommand");
    std::vector<Row> rows;
    while (s.Step()) rows.push_back({s.Int64(0), s.Text(1), s.OptInt64(2), s.OptText(3), s.Text(4), s.OptInt64(5)});
    return rows;
  }
  testsupport::TempStore store_;
};

StartMenuShortcut Program(const std::string& name, const std::string& target, const std::string& arguments = "") {
  return {name, target, arguments, true};
}

}  // namespace

TEST_F(StartMenu, EachShortcutGivesItsRowOrIsLeftOut) {
  store_.AddCommand("take notes", 0, 0, "c:\\windows\\notepad.exe");   // a command refers to it
  store_.AddCommand("hidden calc", 3, 0, "C:\\Windows\\calc.exe");      // so does a hidden prospect
  store_.AddCommand("paint", 0, 0, "c:\\tools\\other.exe");             // its text is taken
  const std::vector<StartMenuShortcut> shortcuts = {
      Program("Notepad", "C:\\Windows\\NOTEPAD.EXE"),
      Program("Calculator", "c:\\windows\\calc.exe"),
      Program("Paint", "C:\\Windows\\mspaint.exe"),
      Program("Wine Mines", "C:\\windows\\system32\\winemine.exe"),
      Program("Mines (two)", "C:\\Windows\\System32\\WineMine.exe"),   // the same program again
      Program("O'Brien's  Tool", "C:\\Tools\\obrien.exe"),
      Program("'''", "C:\\Tools\\quotes.exe"),
      Program("Setup Tool", "C:\\Tools\\Setup.Exe"),
      Program("Browser private", "C:\\Browser\\browser.exe", "--private"),
      Program("Browser", "C:\\Browser\\browser.exe"),
      Program("Viewer", "C:\\Viewer\\viewer.exe", "/fast \"C:\\Docs\""),
      Program("Read Me", "C:\\Tools\\readme.txt"),
      {"Gone Tool", "C:\\Gone\\gone.exe", "", false},
      {"Advertised", "", "", false},
      Program("Uninstall Tool", "C:\\Tools\\tool.exe"),
      Program("Remove Tool", "C:\\Tools\\unins000.exe"),
      Program("Repair Tool", "C:\\Windows\\System32\\msiexec.exe", "/f {123}"),
      Program("Kernel", std::string(kInstall) + "\\kernel.exe"),
      Program("Orvane Prompt", std::string(kInstall) + "\\PROMPTOR.EXE"),
      Program(std::string(300, 'x'), "C:\\Tools\\long.exe"),
  };
  const prospects::StartMenuOutcome out = prospects::AddStartMenuPrograms(store_.db(), shortcuts, kInstall);

  const std::vector<Row> expected = {
      {0, "c:\\windows\\notepad.exe", std::nullopt, std::nullopt, "take notes", std::nullopt},
      {3, "C:\\Windows\\calc.exe", std::nullopt, std::nullopt, "hidden calc", std::nullopt},
      {0, "c:\\tools\\other.exe", std::nullopt, std::nullopt, "paint", std::nullopt},
      // Added in order: plain shortcuts by name, then those with arguments.
      {2, "C:\\Browser\\browser.exe", std::nullopt, std::nullopt, "browser", 0},
      {2, "C:\\Windows\\System32\\WineMine.exe", std::nullopt, std::nullopt, "mines (two)", 0},
      {2, "C:\\Tools\\obrien.exe", std::nullopt, std::nullopt, "obriens tool", 0},
      {2, "C:\\Tools\\Setup.Exe", std::nullopt, std::nullopt, "setup tool", 0},
      {2, "C:\\Tools\\long.exe", std::nullopt, std::nullopt, std::string(255, 'x'), 0},
      {2, "C:\\Viewer\\viewer.exe", 0, "/fast \"C:\\Docs\"", "viewer", 0},
  };
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(out.added.size(), 6u);
  ASSERT_EQ(out.cleaned.size(), 2u);
  EXPECT_EQ(out.cleaned[0].name, "O'Brien's  Tool");
  EXPECT_EQ(out.cleaned[0].text, "obriens tool");
  EXPECT_EQ(out.cleaned[1].text, std::string(255, 'x'));
  EXPECT_EQ(out.refused, (std::vector<std::string>{"'''", "Paint"}));
  EXPECT_EQ(out.known, 4);       // Notepad, Calculator, Wine Mines and Browser private
  EXPECT_EQ(out.noProgram, 6);   // a document, a missing file, no target, three uninstallers
  EXPECT_EQ(out.ownPrograms, 2);

  // Each new prospect can be activated into a command with its word index.
  const prospects::Outcome activated = prospects::ActivateProspects(
      store_.db(), out.added, prospects::Activation::kActivate);
  EXPECT_EQ(activated.done.size(), out.added.size());
  EXPECT_TRUE(activated.problems.empty());
  EXPECT_EQ(store_.db().QueryInt("SELECT COUNT(*) FROM WordGroups WHERE IdCommand = ?", out.added[2]), 2);
}

TEST_F(StartMenu, RunningItTwiceAddsNothing) {
  const std::vector<StartMenuShortcut> shortcuts = {
      Program("Notepad", "C:\\Windows\\notepad.exe"),
      Program("Paint", "C:\\Windows\\mspaint.exe"),
  };
  const auto first = prospects::AddStartMenuPrograms(store_.db(), shortcuts, kInstall);
  EXPECT_EQ(first.added.size(), 2u);
  const std::vector<Row> after = Rows();
  // The user hides one and activates the other: neither comes back.
  store_.db().Run("UPDATE Commands SET type = 3 WHERE IdCommand = ?", first.added[0]);
  store_.db().Run("UPDATE Commands SET type = 0 WHERE IdCommand = ?", first.added[1]);
  const auto second = prospects::AddStartMenuPrograms(store_.db(), shortcuts, kInstall);
  EXPECT_TRUE(second.added.empty());
  EXPECT_EQ(second.known, 2);
  EXPECT_EQ(Rows().size(), after.size());
  EXPECT_EQ(prospects::DescribeStartMenuOutcome(second),
            "No new program was found in the Start menu.\n\n2 programs are already a command or a prospect.");
}

TEST_F(StartMenu, TheClosingMessageCountsWhatWasAddedCleanedAndLeftOut) {
  prospects::StartMenuOutcome o;
  o.added = {7, 8, 9};
  o.cleaned = {{"O'Brien Tool", "obrien tool"}};
  o.refused = {"'"};
  o.known = 1;
  o.noProgram = 2;
  EXPECT_EQ(prospects::DescribeStartMenuOutcome(o),
            "3 Start-menu programs were added as prospects. Activate the ones you want as commands: double-click a "
            "row, or select rows and click \"Activate\".\n\n"
            "1 name was changed to make a command text (no apostrophe, one blank between words, at most 255 "
            "characters):\n\"O'Brien Tool\" became \"obrien tool\"\n\n"
            "1 program was left out because its name gives no command text, or one another command already has:\n"
            "\"'\"\n\n"
            "1 program is already a command or a prospect.\n\n"
            "2 shortcuts lead to no program (a document, a folder, a missing file or an uninstaller) and were left "
            "out.");
}

TEST(StartMenuUninstallers, ByNameOrByTarget) {
  const struct {
    StartMenuShortcut shortcut;
    bool uninstaller;
  } cases[] = {
      {{"Uninstall Foo", "C:\\Foo\\foo.exe", "", true}, true},
      {{"Foo UNINSTALLER", "C:\\Foo\\foo.exe", "", true}, true},
      {{"Remove Foo", "C:\\Foo\\unins000.exe", "", true}, true},
      {{"Remove Foo", "C:\\Foo\\Uninstall.exe", "", true}, true},
      {{"Foo Setup", "C:\\Windows\\System32\\MsiExec.exe", "/x {1}", true}, true},
      {{"Foo", "C:\\Foo\\foo.exe", "", true}, false},
      {{"Install Foo", "C:\\Foo\\install.exe", "", true}, false},
      {{"Foo", "C:\\Uninstallers\\foo.exe", "", true}, false},  // only the file's name counts
  };
  for (const auto& c : cases)
    EXPECT_EQ(prospects::IsUninstaller(c.shortcut), c.uninstaller) << c.shortcut.name << " " << c.shortcut.target;
}
