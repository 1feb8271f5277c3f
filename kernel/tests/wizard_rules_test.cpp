#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/text_rules.h"
#include "kernel/core/wizard_rules.h"
#include "kernel/tests/stored_command.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using kernel::FollowUp;
using kernel::ParametrizeBox;
using kernel::WizardResource;
using kernel::WizardResourceOf;
using kernel::WizardStep;
using testsupport::TempStore;

namespace {

using Row = kerneltest::StoredCommand;
using kerneltest::IndexedWords;
std::optional<Row> ReadRow(TempStore& t, int64_t id) { return kerneltest::ReadCommand(t.db(), id); }

int64_t Count(TempStore& t, const char* sql) { return *t.db().QueryInt(sql); }

}  // namespace

TEST(WizardResource, TheCommandLineNamesAProgramOrAnythingElse) {
  struct Case {
    std::string line;
    bool program;
    std::string path, extra, name;
  } cases[] = {
      {"C:\\Tools\\EDIT.EXE", true, "C:\\Tools\\EDIT.EXE", "", "EDIT.EXE"},
      {"C:\\Windows\\explorer.exe;c:\\data", true, "C:\\Windows\\explorer.exe", "c:\\data", "EXPLORER.EXE"},
      // Only the first ";" ends the path; the title keeps the others.
      {"c:\\x\\app.Exe;Notes; draft;", true, "c:\\x\\app.Exe", "Notes; draft;", "APP.EXE"},
      {"calc.exe", true, "calc.exe", "", "CALC.EXE"},
      // A document keeps its quotes, a folder its text.
      {"\"C:\\My Files\\plan.doc\"", false, "\"C:\\My Files\\plan.doc\"", "", ""},
      {"\"C:\\Setup\\Setup.Exe\"", false, "\"C:\\Setup\\Setup.Exe\"", "", ""},
      {"C:\\Data", false, "C:\\Data", "", ""},
      {"C:\\docs\\setup.exe.txt;x", false, "C:\\docs\\setup.exe.txt;x", "", ""},
  };
  for (const Case& c : cases) {
    const WizardResource r = WizardResourceOf(c.line);
    EXPECT_EQ(r.isProgram, c.program) << c.line;
    EXPECT_EQ(r.path, c.path) << c.line;
    EXPECT_EQ(r.extraText, c.extra) << c.line;
    EXPECT_EQ(r.programName, c.name) << c.line;
    EXPECT_EQ(kernel::MainObjectKindOf(r), c.program ? 0 : 2) << c.line;
  }
}

TEST(WizardParametrize, LockedForTheBrowsersTickedForKnownProgramsDisabledForDocuments) {
  struct Case {
    std::string line;
    bool listed;
    ParametrizeBox box;
  } cases[] = {
      {"C:\\Windows\\EXPLORER.EXE;c:\\data", false, {false, true}},
      {"c:\\windows\\explorer.exe", true, {false, true}},
      {"C:\\Program Files\\Internet Explorer\\iexplore.exe", false, {false, true}},
      {"C:\\Tools\\viewer.exe", true, {true, true}},
      {"C:\\Tools\\viewer.exe", false, {true, false}},
      {"\"C:\\My Files\\plan.doc\"", true, {false, false}},
      {"C:\\Data", false, {false, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kernel::ParametrizeBoxFor(WizardResourceOf(c.line), c.listed), c.box) << c.line << " " << c.listed;
}

TEST(WizardParametrize, AppsListsThePrograms) {
  TempStore t;
  t.db().Run("INSERT INTO Apps (appName) VALUES ('VIEWER.EXE')");
  EXPECT_TRUE(kernel::ProgramListedInApps(t.db(), "VIEWER.EXE"));
  EXPECT_TRUE(kernel::ProgramListedInApps(t.db(), "viewer.exe"));
  EXPECT_FALSE(kernel::ProgramListedInApps(t.db(), "EDIT.EXE"));
  EXPECT_FALSE(kernel::ProgramListedInApps(t.db(), ""));
  EXPECT_FALSE(kernel::ProgramListedInApps(t.db(), "VIEWER.EXE' OR '1'='1"));
}

TEST(WizardParametrize, ExplorersTitleIsTheChoosersFolder) {
  EXPECT_EQ(kernel::WizardFolderFor(WizardResourceOf("C:\\Windows\\EXPLORER.EXE;c:\\data")), "c:\\data");
  EXPECT_EQ(kernel::WizardFolderFor(WizardResourceOf("C:\\Windows\\explorer.exe")), "");
  EXPECT_EQ(kernel::WizardFolderFor(WizardResourceOf("C:\\x\\iexplore.exe;Home")), std::nullopt);
  EXPECT_EQ(kernel::WizardFolderFor(WizardResourceOf("C:\\Data")), std::nullopt);
}

TEST(WizardRegister, InsertsTheCommandWithItsWords) {
  struct Case {
    std::string line, typed;
    Row row;
    std::vector<std::string> words;
  } cases[] = {
      {"C:\\Tools\\EDIT.EXE", "edit it",
       {0, 0, "c:\\tools\\edit.exe", std::nullopt, std::nullopt, "edit it", std::nullopt, std::nullopt},
       {"edit", "it"}},
      {"C:\\Windows\\EXPLORER.EXE;c:\\data", "  my data  ",
       {0, 0, "c:\\windows\\explorer.exe", std::nullopt, std::nullopt, "my data", std::nullopt, std::nullopt},
       {"my", "data"}},
      {"\"C:\\My Files\\Plan.doc\"", "the plan",
       {0, 2, "\"c:\\my files\\plan.doc\"", std::nullopt, std::nullopt, "the plan", std::nullopt, std::nullopt},
       {"the", "plan"}},
      {"C:\\Data", "Archive Folder",
       {0, 2, "c:\\data", std::nullopt, std::nullopt, "Archive Folder", std::nullopt, std::nullopt},
       {"Archive", "Folder"}},
  };
  TempStore t;
  for (const Case& c : cases) {
    const auto r = kernel::RegisterWizardCommand(t.db(), WizardResourceOf(c.line), c.typed);
    ASSERT_EQ(r.step, WizardStep::Registered) << c.line << ": " << r.message;
    EXPECT_EQ(ReadRow(t, r.id), c.row) << c.line;
    EXPECT_EQ(IndexedWords(t.db(), r.id), c.words) << c.line;
  }
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Commands"), 4);
}

TEST(WizardRegister, TheTextIsCheckedAsTheEditorChecksIt) {
  struct Case {
    std::string typed, message;
  } cases[] = {
      {"", "Necessary command text to register command"},
      {"   ", "Necessary command text to register command"},
      {"open  mail", "Use only one space between words in the command"},
      {"bob's mail", "invalid character, can\xc2\xb4t register."},
      {std::string(256, 'x'), "A command text can have at most 255 characters"},
  };
  TempStore t;
  for (const Case& c : cases) {
    for (auto call : {&kernel::RegisterWizardCommand, &kernel::UpdateWizardCommand}) {
      const auto r = call(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), c.typed);
      EXPECT_EQ(r.step, WizardStep::Refused) << c.typed;
      EXPECT_EQ(r.message, c.message) << c.typed;
    }
  }
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Commands"), 0);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Words"), 0);
}

TEST(WizardRegister, AnExistingTextAsksFirstAndWritesNothing) {
  TempStore t;
  const int64_t id = t.AddCommand("edit it", 0, 0, "c:\\old\\edit.exe");
  const auto before = ReadRow(t, id);
  for (const char* typed : {"edit it", "Edit It", " edit it "}) {
    const auto r = kernel::RegisterWizardCommand(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), typed);
    EXPECT_EQ(r.step, WizardStep::AskUpdate) << typed;
    EXPECT_EQ(r.id, id) << typed;
    EXPECT_EQ(r.message, kernel::UpdateQuestion(std::string(common::TrimBlanks(typed)))) << typed;
  }
  EXPECT_EQ(kernel::UpdateQuestion("edit it"), "Command already exists. Update command 'edit it' ?");
  EXPECT_EQ(ReadRow(t, id), before);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Commands"), 1);
  EXPECT_TRUE(IndexedWords(t.db(), id).empty()) << "nothing indexed on the question";
}

TEST(WizardUpdate, EachKindOfCommandBecomesTheResourcesSimpleCommand) {
  TempStore t;
  // A simple command with a parameter, a shortcut and a schedule.
  const int64_t simple = t.AddCommand("read mail", 0, 0, "c:\\old\\mail.exe");
  t.db().Run("UPDATE Commands SET typeParameter = 2, parameter = '\"c:\\a.txt\"', shortcut = 'RM', "
             "firstdate = '2030-01-01 08:00:00', interval = 30 WHERE IdCommand = ?",
             simple);
  // A prospect and a hidden one, with their usage scores.
  const int64_t prospect = t.AddCommand("notepad", 2, 0, "c:\\windows\\notepad.exe");
  const int64_t hidden = t.AddCommand("wordpad", 3, 0, "c:\\windows\\wordpad.exe");
  t.db().Run("UPDATE Commands SET interval = 57 WHERE type IN (2, 3)");
  // A group with two members, itself a member of another group.
  const int64_t a = t.AddCommand("a", 0), b = t.AddCommand("b", 0);
  const int64_t group = t.AddCommand("morning", 1);
  const int64_t outer = t.AddCommand("day", 1);
  t.db().Run("INSERT INTO CommandGroups VALUES (?, ?), (?, ?), (?, ?)", group, a, group, b, outer, group);

  struct Case {
    int64_t id;
    std::string typed;
    std::string line;
    Row row;
  } cases[] = {
      {simple, "Read Mail", "C:\\Tools\\NewMail.exe",
       {0, 0, "c:\\tools\\newmail.exe", std::nullopt, std::nullopt, "Read Mail", "RM", 30}},
      {prospect, "notepad", "\"C:\\Docs\\notes.txt\"",
       {0, 2, "\"c:\\docs\\notes.txt\"", std::nullopt, std::nullopt, "notepad", std::nullopt, 0}},
      {hidden, "wordpad", "C:\\Windows\\write.exe",
       {0, 0, "c:\\windows\\write.exe", std::nullopt, std::nullopt, "wordpad", std::nullopt, 0}},
      {group, "morning", "C:\\Data",
       {0, 2, "c:\\data", std::nullopt, std::nullopt, "morning", std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    const auto r = kernel::UpdateWizardCommand(t.db(), WizardResourceOf(c.line), c.typed);
    ASSERT_EQ(r.step, WizardStep::Registered) << c.typed << ": " << r.message;
    EXPECT_EQ(r.id, c.id) << c.typed;
    EXPECT_EQ(ReadRow(t, c.id), c.row) << c.typed;
    // Indexed, so that the prompt offers it.
    EXPECT_FALSE(IndexedWords(t.db(), c.id).empty()) << c.typed;
  }
  EXPECT_EQ(IndexedWords(t.db(), simple), (std::vector<std::string>{"Read", "Mail"}));
  EXPECT_EQ(*t.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", simple), "2030-01-01 08:00:00");
  // The group lost its members; the group that holds it keeps it.
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM CommandGroups WHERE IdCommandHead = ?", group), 0);
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM CommandGroups WHERE IdCommandHead = ?", outer), 1);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Commands"), 7);
}

TEST(WizardUpdate, AModulesCommandIsRefusedAtTheQuestionAndAtTheUpdate) {
  TempStore t;
  const int64_t module = t.AddCommand("Orvane Maintenance", 4, 2, "c:\\orvane\\maintenance.exe");
  const auto before = ReadRow(t, module);
  const auto asked = kernel::RegisterWizardCommand(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), "orvane maintenance");
  EXPECT_EQ(asked.step, WizardStep::Refused);
  EXPECT_EQ(asked.message, kernel::ModuleCommandRefusal("orvane maintenance"));
  const auto updated = kernel::UpdateWizardCommand(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), "Orvane Maintenance");
  EXPECT_EQ(updated.step, WizardStep::Refused);
  EXPECT_EQ(ReadRow(t, module), before);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM WordGroups"), 0);
}

TEST(WizardUpdate, ATextGoneMeanwhileIsInserted) {
  TempStore t;
  const int64_t old = t.AddCommand("edit it", 0, 0, "c:\\old\\edit.exe");
  ASSERT_EQ(kernel::RegisterWizardCommand(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), "edit it").step,
            WizardStep::AskUpdate);
  t.db().Run("DELETE FROM Commands WHERE IdCommand = ?", old);
  const auto r = kernel::UpdateWizardCommand(t.db(), WizardResourceOf("C:\\Tools\\EDIT.EXE"), "edit it");
  ASSERT_EQ(r.step, WizardStep::Registered);
  EXPECT_NE(r.id, old);
  EXPECT_EQ(ReadRow(t, r.id)->mainObject, "c:\\tools\\edit.exe");
  EXPECT_EQ(IndexedWords(t.db(), r.id), (std::vector<std::string>{"edit", "it"}));
}

TEST(WizardRegister, WizardsRegisteringOneTextAtOnceStoreItOnce) {
  TempStore t;
  constexpr int kWizards = 4;
  std::atomic<int> registered{0}, asked{0}, failed{0};
  std::vector<std::thread> wizards;
  for (int i = 0; i < kWizards; ++i) {
    wizards.emplace_back([&, i] {
      try {
        store::Database db = store::Database::Open(t.path(), testsupport::kTestKey);
        const auto r = kernel::RegisterWizardCommand(
            db, WizardResourceOf("C:\\Tools\\tool" + std::to_string(i) + ".exe"), "run the tool");
        (r.step == WizardStep::Registered ? registered : r.step == WizardStep::AskUpdate ? asked : failed)++;
      } catch (...) {
        failed++;
      }
    });
  }
  for (auto& w : wizards) w.join();
  EXPECT_EQ(registered.load(), 1);
  EXPECT_EQ(asked.load(), kWizards - 1);
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(Count(t, "SELECT count(*) FROM Commands WHERE userCommand = 'run the tool'"), 1);
}

TEST(WizardFollowUps, TheEditorFirstThenTheShortcutThenTheSchedule) {
  struct Case {
    bool parametrize, shortcut, schedule;
    std::vector<FollowUp> steps;
  } cases[] = {
      {false, false, false, {}},
      {false, true, false, {FollowUp::ShortcutDialog}},
      {false, false, true, {FollowUp::ScheduleEditor}},
      {false, true, true, {FollowUp::ShortcutDialog, FollowUp::ScheduleEditor}},
      {true, false, false, {FollowUp::SimpleEditor}},
      {true, true, false, {FollowUp::SimpleEditor, FollowUp::ShortcutDialog}},
      {true, false, true, {FollowUp::SimpleEditor, FollowUp::ScheduleEditor}},
      {true, true, true, {FollowUp::SimpleEditor, FollowUp::ShortcutDialog, FollowUp::ScheduleEditor}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kernel::FollowUpsOf(c.parametrize, c.shortcut, c.schedule), c.steps)
        << c.parametrize << c.shortcut << c.schedule;
}
