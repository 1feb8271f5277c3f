#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "kernel/core/command_editing.h"
#include "store/command_rules.h"
#include "kernel/tests/stored_command.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using kernel::EditMode;
using kernel::SimpleCommandInput;
using testsupport::TempStore;

namespace {

using Row = kerneltest::StoredCommand;
std::optional<Row> ReadRow(TempStore& t, int64_t id) { return kerneltest::ReadCommand(t.db(), id); }
std::vector<std::string> IndexedWords(TempStore& t, int64_t id) { return kerneltest::IndexedWords(t.db(), id); }

std::vector<std::pair<int64_t, int64_t>> Links(TempStore& t) {
  auto s = t.db().Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups ORDER BY rowid");
  std::vector<std::pair<int64_t, int64_t>> out;
  while (s.Step()) out.emplace_back(s.Int64(0), s.Int64(1));
  return out;
}

int64_t CountCommands(TempStore& t) { return *t.db().QueryInt("SELECT count(*) FROM Commands"); }

SimpleCommandInput App(const std::string& path, const std::string& text) {
  return SimpleCommandInput{0, path, std::nullopt, "", text};
}

}  // namespace

TEST(SimpleCommandValidation, EachProblemHasItsMessageInOrder) {
  const std::string long255(255, 'a'), long256(256, 'a');
  struct Case {
    SimpleCommandInput input;
    std::string_view message;
  } cases[] = {
      {{12, "", std::nullopt, "", ""}, kernel::kMessageNeedText},
      {{12, "", std::nullopt, "", "   "}, kernel::kMessageNeedText},
      {{12, "", std::nullopt, "", "open control panel"}, ""},
      {{0, "", std::nullopt, "", "edit"}, kernel::kMessageNeedObjectAndText},
      {{0, "c:\\x.exe", std::nullopt, "", ""}, kernel::kMessageNeedObjectAndText},
      {{1, "  ", std::nullopt, "", "docs"}, kernel::kMessageNeedObjectAndText},
      {{0, "c:\\x.exe", std::nullopt, "", "open  mail"}, kernel::kMessageOneSpace},
      {{0, "c:\\x.exe", std::nullopt, "", "bob's mail"}, kernel::kMessageInvalidCharacter},
      {{0, "c:\\o'brien\\x.exe", 0, "it's", "mail"}, ""},
      {{0, "c:\\x.exe", std::nullopt, "", long255}, ""},
      {{0, "c:\\x.exe", std::nullopt, "", long256}, kernel::kMessageTooLong},
      {{std::nullopt, "c:\\x.exe", std::nullopt, "", "mail"}, kernel::kMessageChooseType},
      {{3, "c:\\run.bat", std::nullopt, "", " run it "}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kernel::ValidateSimpleCommand(c.input), c.message) << c.input.commandText.substr(0, 30);
}

TEST(RegisterSimpleCommand, AddingStoresTheRowAndItsWords) {
  TempStore t;
  struct Case {
    SimpleCommandInput input;
    Row row;
  } cases[] = {
      {{12, "", std::nullopt, "", "open control panel"}, {0, 12, std::nullopt, std::nullopt, std::nullopt, "open control panel"}},
      {{0, "C:\\Tools\\Viewer.exe", 2, "\"D:\\Docs\\a.txt\"", "view doc"},
       {0, 0, "c:\\tools\\viewer.exe", 2, "\"D:\\Docs\\a.txt\"", "view doc"}},
      {{0, "C:\\O'Brien\\Edit.exe", 0, "it's here", " edit it "}, {0, 0, "c:\\o'brien\\edit.exe", 0, "it's here", "edit it"}},
      {{0, "c:\\x.exe", 0, "", "no parameter"}, {0, 0, "c:\\x.exe", 0, std::nullopt, "no parameter"}},
      {{1, "D:\\Docs", std::nullopt, "left over", "docs"}, {0, 1, "d:\\docs", std::nullopt, std::nullopt, "docs"}},
  };
  for (const auto& c : cases) {
    auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, c.input);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(ReadRow(t, r.id), c.row) << c.row.text;
    EXPECT_EQ(IndexedWords(t, r.id).size(), std::count(c.row.text.begin(), c.row.text.end(), ' ') + 1u);
  }
  EXPECT_EQ(IndexedWords(t, 1), (std::vector<std::string>{"open", "control", "panel"}));
}

TEST(RegisterSimpleCommand, AddingAnExistingTextAsksAndThenUpdatesThatCommand) {
  TempStore t;
  auto first = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\a.exe", "open mail"));
  auto asked = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\b.exe", "Open Mail"));
  EXPECT_FALSE(asked.ok);
  EXPECT_TRUE(asked.askUpdate);
  EXPECT_EQ(asked.message, "Command already exists. Update command 'Open Mail' ?");
  EXPECT_EQ(asked.id, first.id);
  EXPECT_EQ(ReadRow(t, first.id)->mainObject, "c:\\a.exe") << "nothing written before the answer";
  kernel::RegisterOptions yes;
  yes.updateConfirmed = true;
  auto second = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\b.exe", "Open Mail"), yes);
  ASSERT_TRUE(first.ok && second.ok);
  EXPECT_EQ(second.id, first.id);
  EXPECT_EQ(CountCommands(t), 1);
  EXPECT_EQ(ReadRow(t, first.id)->mainObject, "c:\\b.exe");

  // A group or a prospect under that text is not turned into a simple command.
  t.db().Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (1, 0, 'work')");
  t.db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (2, 0, 'c:\\p.exe', 'p')");
  for (const char* text : {"work", "p"}) {
    auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\c.exe", text), yes);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.askUpdate) << text;
    EXPECT_EQ(r.message, kernel::kMessageAlreadyExists);
  }
  EXPECT_EQ(CountCommands(t), 3);
}

TEST(RegisterSimpleCommand, EditingFindsTheRowByIdAndReindexesTheNewText) {
  TempStore t;
  auto mail = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\a.exe", "open mail"));
  int64_t wordsBefore = *t.db().QueryInt("SELECT count(*) FROM Words");
  auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, mail.id, App("c:\\a.exe", "read mail"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.id, mail.id);
  EXPECT_EQ(ReadRow(t, mail.id)->text, "read mail");
  EXPECT_EQ(IndexedWords(t, mail.id), (std::vector<std::string>{"read", "mail"}));
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM Words"), wordsBefore + 1) << "\"open\" stays in the dictionary";

  // Its own text in another case is no clash.
  EXPECT_TRUE(kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, mail.id, App("c:\\a.exe", "Read Mail")).ok);

  // A shell folder drops the path it had.
  EXPECT_TRUE(kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, mail.id, {14, "", std::nullopt, "", "desk"}).ok);
  EXPECT_EQ(ReadRow(t, mail.id), (Row{0, 14, std::nullopt, std::nullopt, std::nullopt, "desk"}));
}

TEST(RegisterSimpleCommand, ARenameOntoAnotherCommandIsRefusedAndChangesNothing) {
  TempStore t;
  auto mail = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\a.exe", "mail"));
  auto notes = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\b.exe", "notes"));
  const Row before = *ReadRow(t, notes.id);
  auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, notes.id, App("c:\\c.exe", "MAIL"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kernel::kMessageAlreadyExists);
  EXPECT_EQ(ReadRow(t, notes.id), before);
  EXPECT_EQ(ReadRow(t, mail.id)->mainObject, "c:\\a.exe");
  EXPECT_EQ(IndexedWords(t, notes.id), (std::vector<std::string>{"notes"}));
  EXPECT_FALSE(t.db().InTransaction());
}

TEST(RegisterSimpleCommand, ACommandDeletedMeanwhileIsReportedAndNotMadeAgain) {
  TempStore t;
  auto mail = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\a.exe", "mail"));
  store::DeleteCommand(t.db(), mail.id);  // as another program deletes it
  auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, mail.id, App("c:\\a.exe", "mail"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kernel::kMessageDoesNotExist);
  EXPECT_EQ(CountCommands(t), 0);
  EXPECT_TRUE(IndexedWords(t, mail.id).empty());
}

TEST(RegisterSimpleCommand, BadInputWritesNothing) {
  TempStore t;
  for (const char* text : {"bob's mail", "open  mail", "", "  "}) {
    auto r = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0, App("c:\\a.exe", text));
    EXPECT_FALSE(r.ok) << text;
    EXPECT_FALSE(r.message.empty()) << text;
  }
  EXPECT_EQ(CountCommands(t), 0);
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM Words"), 0);
}

TEST(GroupCommand, RegisteringStoresTheMembersInTheirOrderEachOnce) {
  TempStore t;
  int64_t mail = t.AddCommand("mail"), notes = t.AddCommand("notes");
  auto work = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "work", {notes, mail, notes});
  ASSERT_TRUE(work.ok) << work.message;
  EXPECT_EQ(ReadRow(t, work.id), (Row{1, 0, std::nullopt, 0, std::nullopt, "work"}));
  EXPECT_EQ(IndexedWords(t, work.id), (std::vector<std::string>{"work"}));
  EXPECT_EQ(Links(t), (std::vector<std::pair<int64_t, int64_t>>{{work.id, notes}, {work.id, mail}}));

  // Editing brings the rows to exactly the members given, in their order.
  auto renamed = kernel::RegisterGroup(t.db(), EditMode::Editing, work.id, "my work", {mail, notes});
  ASSERT_TRUE(renamed.ok) << renamed.message;
  EXPECT_EQ(ReadRow(t, work.id)->text, "my work");
  EXPECT_EQ(Links(t), (std::vector<std::pair<int64_t, int64_t>>{{work.id, mail}, {work.id, notes}}));
}

TEST(GroupCommand, RefusalsAndTheEmptyNewGroup) {
  TempStore t;
  int64_t mail = t.AddCommand("mail");
  auto work = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "work", {mail});
  ASSERT_TRUE(work.ok);
  const auto links = Links(t);

  auto empty = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "nothing", {});
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.id, 0) << "a new group without members is not stored";

  struct Case {
    EditMode mode;
    int64_t id;
    const char* text;
    std::string_view message;
  } cases[] = {
      {EditMode::Adding, 0, "MAIL", kernel::kMessageAlreadyExists},
      {EditMode::Editing, work.id, "mail", kernel::kMessageAlreadyExists},
      {EditMode::Adding, 0, "it's", kernel::kMessageInvalidCharacter},
      {EditMode::Adding, 0, "two  blanks", kernel::kMessageOneSpace},
      {EditMode::Adding, 0, "", kernel::kMessageNeedText},
      {EditMode::Editing, 999, "gone", kernel::kMessageDoesNotExist},
      {EditMode::Editing, mail, "not a group", kernel::kMessageDoesNotExist},
  };
  for (const auto& c : cases) {
    auto r = kernel::RegisterGroup(t.db(), c.mode, c.id, c.text, {mail});
    EXPECT_FALSE(r.ok) << c.text;
    EXPECT_EQ(r.message, c.message) << c.text;
  }
  EXPECT_EQ(CountCommands(t), 2);
  EXPECT_EQ(Links(t), links);
  EXPECT_EQ(ReadRow(t, work.id)->text, "work");
}

TEST(GroupCommand, AGroupCannotHoldItself) {
  TempStore t;
  int64_t mail = t.AddCommand("mail");
  auto inner = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "inner", {mail});
  auto outer = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "outer", {inner.id});
  auto top = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "top", {outer.id});
  EXPECT_TRUE(kernel::WouldHoldItself(t.db(), inner.id, inner.id));
  EXPECT_TRUE(kernel::WouldHoldItself(t.db(), inner.id, outer.id));
  EXPECT_TRUE(kernel::WouldHoldItself(t.db(), inner.id, top.id)) << "through two groups";
  EXPECT_FALSE(kernel::WouldHoldItself(t.db(), top.id, inner.id));
  EXPECT_FALSE(kernel::WouldHoldItself(t.db(), inner.id, mail));
  EXPECT_FALSE(kernel::WouldHoldItself(t.db(), 0, top.id)) << "a new group is held by none";

  // Registering leaves such members out too.
  ASSERT_TRUE(kernel::RegisterGroup(t.db(), EditMode::Editing, inner.id, "inner", {mail, top.id, inner.id}).ok);
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM CommandGroups WHERE IdCommandHead = ?", inner.id), 1);
}

TEST(CopyCommand, AGroupsCopyKeepsItsMembersAndJoinsEveryGroupHoldingTheSource) {
  TempStore t;
  int64_t mail = t.AddCommand("mail"), notes = t.AddCommand("notes");
  auto work = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "work", {notes, mail});
  auto day = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "day", {work.id});
  auto week = kernel::RegisterGroup(t.db(), EditMode::Adding, 0, "week", {mail, work.id});
  t.db().Run("UPDATE Commands SET shortcut = 'W', firstdate = '2030-01-01 10:00:00', interval = 5 WHERE IdCommand = ?",
             work.id);

  auto copy = kernel::CopyCommand(t.db(), work.id, "work copy");
  ASSERT_EQ(copy.status, kernel::CopyStatus::Copied) << copy.message;
  EXPECT_EQ(ReadRow(t, copy.id), (Row{1, 0, std::nullopt, 0, std::nullopt, "work copy", std::nullopt, 0}));
  auto s = t.db().Prepare("SELECT shortcut IS NULL, firstdate IS NULL, lastdate IS NULL, interval FROM Commands WHERE IdCommand = ?");
  s.Bind(copy.id);
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(std::make_tuple(s.Int(0), s.Int(1), s.Int(2), s.Int(3)), std::make_tuple(1, 1, 1, 0));

  auto members = t.db().Prepare("SELECT IdCommandLinked FROM CommandGroups WHERE IdCommandHead = ? ORDER BY rowid");
  members.Bind(copy.id);
  std::vector<int64_t> got;
  while (members.Step()) got.push_back(members.Int64(0));
  EXPECT_EQ(got, (std::vector<int64_t>{notes, mail}));
  for (int64_t holder : {day.id, week.id})
    EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM CommandGroups WHERE IdCommandHead = ? AND IdCommandLinked = ?",
                               holder, copy.id),
              1);
  EXPECT_EQ(IndexedWords(t, copy.id), (std::vector<std::string>{"work", "copy"}));
}

TEST(CopyCommand, ASimpleCopyAndTheNamesThatAreRefused) {
  TempStore t;
  auto edit = kernel::RegisterSimpleCommand(t.db(), EditMode::Adding, 0,
                                            {0, "c:\\e.exe", 2, "\"d:\\a.txt\"", "edit a"});
  auto copy = kernel::CopyCommand(t.db(), edit.id, "edit b");
  ASSERT_EQ(copy.status, kernel::CopyStatus::Copied);
  EXPECT_EQ(ReadRow(t, copy.id), (Row{0, 0, "c:\\e.exe", 2, "\"d:\\a.txt\"", "edit b", std::nullopt, 0}));

  EXPECT_EQ(kernel::CopyCommand(t.db(), edit.id, "EDIT B").status, kernel::CopyStatus::NameTaken);
  EXPECT_EQ(kernel::CopyCommand(t.db(), edit.id, "it's").status, kernel::CopyStatus::Refused);
  EXPECT_EQ(kernel::CopyCommand(t.db(), 999, "edit c").status, kernel::CopyStatus::SourceGone);
  EXPECT_EQ(CountCommands(t), 2);
}

TEST(Choosers, FileNamesExtensionsAndPatterns) {
  EXPECT_EQ(kernel::FileNameOfPath("C:\\Tools\\Viewer.exe"), "Viewer.exe");
  EXPECT_EQ(kernel::FileNameOfPath("viewer.exe"), "viewer.exe");
  EXPECT_EQ(kernel::FileNameOfPath("C:\\Tools\\"), "");
  EXPECT_EQ(kernel::ExtensionOf("D:\\Docs\\a.txt"), "TXT");
  EXPECT_EQ(kernel::ExtensionOf("D:\\Docs\\page.html"), "TML") << "the last three characters, whatever they are";
  EXPECT_EQ(kernel::ExtensionOf("ab"), "AB");
  EXPECT_EQ(kernel::PatternWithExtension("C:\\Windows\\system32\\*.*", "TXT"), "C:\\Windows\\system32\\*.TXT");
  EXPECT_EQ(kernel::PatternWithExtension("D:\\Docs\\*.LOG", "TXT"), "D:\\Docs\\*.TXT");
  EXPECT_EQ(kernel::SelectedPaths({"D:\\Docs\\a.txt"}), (std::vector<std::string>{"D:\\Docs\\a.txt"}));
  EXPECT_EQ(kernel::SelectedPaths({"D:\\Docs", "a.txt", "b.txt"}),
            (std::vector<std::string>{"D:\\Docs\\a.txt", "D:\\Docs\\b.txt"}));
  EXPECT_EQ(kernel::SelectedPaths({"D:\\", "a.txt"}), (std::vector<std::string>{"D:\\a.txt"}));
  EXPECT_EQ(kernel::QuotedPaths({"D:\\Docs\\a.txt", "D:\\Docs\\c.log"}), "\"D:\\Docs\\a.txt\" \"D:\\Docs\\c.log\" ");
}

TEST(Choosers, ExtensionsAreLearntOncePerProgramAndOfferedAsFilters) {
  TempStore t;
  EXPECT_EQ(kernel::ParameterFilterFor(t.db(), "VIEWER.EXE").filter, "All Files (*.*)|*.*");
  kernel::LearnExtensions(t.db(), "VIEWER.EXE", {"D:\\Docs\\a.txt"});
  auto f = kernel::ParameterFilterFor(t.db(), "VIEWER.EXE");
  EXPECT_TRUE(f.programKnown);
  EXPECT_EQ(f.filter, "(*.txt)|*.txt|All Files (*.*)|*.*");
  EXPECT_EQ(f.firstExtension, "TXT");

  kernel::LearnExtensions(t.db(), "PAD.EXE", {"D:\\Docs\\a.txt", "D:\\Docs\\b.txt", "D:\\Docs\\c.log"});
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM Apps WHERE appName = 'PAD.EXE'"), 1);
  EXPECT_EQ(kernel::ParameterFilterFor(t.db(), "PAD.EXE").filter, "(*.log)|*.log|All Files (*.*)|*.*")
      << "TXT stays with the program that had it first";
  kernel::LearnExtensions(t.db(), "VIEWER.EXE", {"D:\\Docs\\x.log", "D:\\Docs\\y.doc"});
  EXPECT_EQ(kernel::ParameterFilterFor(t.db(), "VIEWER.EXE").filter, "(*.txt)|*.txt|(*.doc)|*.doc|All Files (*.*)|*.*");
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM Apps"), 2);
  EXPECT_EQ(*t.db().QueryInt("SELECT count(*) FROM Extensions"), 3);
}

TEST(RegisterSimpleCommand, RegisteringWhatTheEditorShowedWritesNothing) {
  TempStore t;
  // A row as another program may store it: a path in capitals, a parameter
  // on a folder, a schedule's columns.
  t.db().Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand, interval) "
             "VALUES (0, 1, 'C:\\Docs', 0, 'x', 'docs', 5)");
  const int64_t id = t.db().LastInsertId();
  const Row before = *ReadRow(t, id);
  const SimpleCommandInput shown{1, "C:\\Docs", std::nullopt, "x", "docs"};
  kernel::RegisterOptions options;
  options.asOpened = shown;

  auto same = kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, id, shown, options);
  ASSERT_TRUE(same.ok) << same.message;
  EXPECT_EQ(same.id, id);
  EXPECT_EQ(ReadRow(t, id), before) << "not lowered, its parameter kept";

  SimpleCommandInput edited = shown;
  edited.commandText = "my docs";
  ASSERT_TRUE(kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, id, edited, options).ok);
  EXPECT_EQ(ReadRow(t, id)->text, "my docs");
  EXPECT_EQ(ReadRow(t, id)->mainObject, "c:\\docs") << "an edit writes the fields as the editor has them";

  store::DeleteCommand(t.db(), id);
  auto gone = kernel::RegisterSimpleCommand(t.db(), EditMode::Editing, id, shown, options);
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.message, kernel::kMessageDoesNotExist);
  EXPECT_EQ(CountCommands(t), 0);
}
