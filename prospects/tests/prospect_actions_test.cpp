#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "prospects/core/prospect_actions.h"
#include "tests/support/temp_store.h"

namespace {

using prospects::Activation;
using prospects::Refusal;
using Ids = std::vector<int32_t>;

class ProspectActions : public ::testing::Test {
 protected:
  int32_t Row(const std::string& text, int type = 2, std::optional<std::string> shortcut = std::nullopt,
              int64_t count = 5) {
    const auto id = static_cast<int32_t>(store_.AddCommand(text, type, 0, "c:\\apps\\x.exe"));
    db().Run("UPDATE Commands SET interval = ?, shortcut = ? WHERE IdCommand = ?", count, shortcut,
             static_cast<int64_t>(id));
    return id;
  }
  const store::Database& db() { return store_.db(); }
  int TypeOf(int32_t id) { return static_cast<int>(db().QueryInt("SELECT type FROM Commands WHERE IdCommand = ?", id).value_or(-1)); }
  std::optional<int64_t> IntervalOf(int32_t id) {
    return db().QueryInt("SELECT interval FROM Commands WHERE IdCommand = ?", id);
  }
  std::optional<std::string> ShortcutOf(int32_t id) {
    return db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id);
  }
  std::optional<std::string> TextOf(int32_t id) {
    return db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id);
  }
  int64_t Positions(int32_t id) {
    return db().QueryInt("SELECT COUNT(*) FROM WordGroups WHERE IdCommand = ?", id).value_or(0);
  }
  static Refusal RefusalFor(const prospects::Outcome& out, int32_t id) {
    for (const auto& p : out.problems)
      if (p.id == id) return p.refusal;
    return Refusal::kNone;
  }

  testsupport::TempStore store_;
};

TEST_F(ProspectActions, ActivationMakesIndexedCommandsOrRefusesTheRow) {
  Row("paint", 0);                        // an ordinary command
  const int32_t missing = Row("gone") ;
  db().Run("DELETE FROM Commands WHERE IdCommand = ?", missing);
  struct Case {
    const char* text;
    int type;
    std::optional<std::string> shortcut;
    Refusal refusal;
    std::optional<std::string> shortcutAfter;
    int64_t positions;
  } cases[] = {
      {"notepad", 2, "k2", Refusal::kNone, "K2", 1},        // stored upper case at rest
      {"open my mail", 2, std::nullopt, Refusal::kNone, std::nullopt, 3},
      {"calc", 2, "", Refusal::kNone, std::nullopt, 1},     // an empty text is no shortcut
      {"z9 tool", 2, "Z9", Refusal::kNone, "Z9", 2},
      {"Paint", 2, std::nullopt, Refusal::kTextTaken, std::nullopt, 0},
      {"two  blanks", 2, std::nullopt, Refusal::kDoubledBlank, std::nullopt, 0},
      {" ", 2, std::nullopt, Refusal::kEmptyText, std::nullopt, 0},
      {"o'neil", 2, std::nullopt, Refusal::kApostrophe, std::nullopt, 0},
      {" spaced tool ", 2, std::nullopt, Refusal::kNone, std::nullopt, 2},  // activated as "spaced tool"
      {"bad key", 2, "K-2", Refusal::kInvalidShortcut, "K-2", 0},
      {"hidden", 3, std::nullopt, Refusal::kGone, std::nullopt, 0},
      {"already a command", 0, std::nullopt, Refusal::kGone, std::nullopt, 0},
  };
  Ids ids;
  for (const auto& c : cases) ids.push_back(Row(c.text, c.type, c.shortcut));
  ids.push_back(missing);
  const auto out = prospects::ActivateProspects(db(), ids, Activation::kActivate);

  Ids expectDone;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const int32_t id = ids[i];
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RefusalFor(out, id), c.refusal);
    if (c.refusal == Refusal::kNone) {
      expectDone.push_back(id);
      EXPECT_EQ(TypeOf(id), 0);
      EXPECT_EQ(IntervalOf(id), std::optional<int64_t>(0));
    } else {
      EXPECT_EQ(TypeOf(id), c.type);  // left as it was
      EXPECT_EQ(IntervalOf(id), std::optional<int64_t>(5));
    }
    EXPECT_EQ(ShortcutOf(id), c.shortcutAfter);
    EXPECT_EQ(Positions(id), c.positions);
  }
  EXPECT_EQ(out.done, expectDone);
  EXPECT_EQ(db().QueryInt("SELECT count(*) FROM Commands WHERE userCommand = ? AND type = 0", "spaced tool"), 1);
  EXPECT_EQ(RefusalFor(out, missing), Refusal::kGone);
  EXPECT_EQ(out.problems.size(), std::size(cases) - expectDone.size() + 1);
  // The refused row's report names it and says what to do.
  const std::string report = prospects::DescribeProblems(out.problems, "Not activated:");
  EXPECT_NE(report.find("\"Paint\": another command already has this text; rename"), std::string::npos) << report;
  EXPECT_NE(report.find("\"bad key\": its shortcut \"K-2\""), std::string::npos) << report;
  EXPECT_NE(report.find("Prospect " + std::to_string(missing) + ": it is no longer a prospect"), std::string::npos)
      << report;
}

TEST_F(ProspectActions, ActivationIndexesTheWordsOfTheText) {
  const int32_t id = Row("go go");
  ASSERT_TRUE(prospects::ActivateProspects(db(), {id}, Activation::kActivate).problems.empty());
  auto s = db().Prepare("SELECT IdWord, posWord, IdNextWord FROM WordGroups WHERE IdCommand = ? ORDER BY posWord");
  s.Bind(static_cast<int64_t>(id));
  ASSERT_TRUE(s.Step());
  const int64_t go = s.Int64(0);
  EXPECT_EQ(s.Int64(2), go);
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int64(0), go);
  EXPECT_TRUE(s.IsNull(2));
  EXPECT_EQ(db().QueryInt("SELECT COUNT(*) FROM Words WHERE word = 'go'"), std::optional<int64_t>(1));
}

TEST_F(ProspectActions, ParametrizeActivatesWithoutTheIndex) {
  const int32_t a = Row("first tool", 2, "t1"), b = Row("second tool");
  const auto out = prospects::ActivateProspects(db(), {b, a}, Activation::kActivateAndParametrize);
  EXPECT_EQ(out.done, (Ids{b, a}));
  EXPECT_EQ(TypeOf(a), 0);
  EXPECT_EQ(TypeOf(b), 0);
  EXPECT_EQ(ShortcutOf(a), std::optional<std::string>("T1"));
  EXPECT_EQ(Positions(a) + Positions(b), 0);
  EXPECT_EQ(db().QueryInt("SELECT COUNT(*) FROM Words"), std::optional<int64_t>(0));
}

TEST_F(ProspectActions, HideOnlyProspectsAndUnhideThemAll) {
  const int32_t p1 = Row("one"), p2 = Row("two"), command = Row("a command", 0), hidden = Row("was hidden", 3);
  const auto out = prospects::HideProspects(db(), {p2, command, p1, 999});
  EXPECT_EQ(out.done, (Ids{p2, p1}));
  ASSERT_EQ(out.problems.size(), 2u);
  EXPECT_EQ(out.problems[0].id, command);
  EXPECT_EQ(out.problems[0].refusal, Refusal::kGone);
  EXPECT_EQ(out.problems[0].text, "a command");
  EXPECT_EQ(out.problems[1].id, 999);
  struct Expect {
    int32_t id;
    int type;
  } after[] = {{p1, 3}, {p2, 3}, {command, 0}, {hidden, 3}};
  for (const auto& e : after) EXPECT_EQ(TypeOf(e.id), e.type) << e.id;
  EXPECT_FALSE(prospects::AnyShownProspect(db()));

  EXPECT_EQ(prospects::UnhideProspects(db()), 3);
  for (int32_t id : {p1, p2, hidden}) EXPECT_EQ(TypeOf(id), 2) << id;
  EXPECT_EQ(TypeOf(command), 0);
  EXPECT_TRUE(prospects::AnyShownProspect(db()));
  EXPECT_EQ(prospects::UnhideProspects(db()), 0);
}

TEST_F(ProspectActions, DeleteShownDeletesOnlyWhatTheGridShowedStillProspects) {
  const int32_t shown1 = Row("shown one"), shown2 = Row("shown two"), hiddenMeanwhile = Row("hidden meanwhile");
  const int32_t activatedMeanwhile = Row("activated meanwhile");
  const Ids shown{shown1, shown2, hiddenMeanwhile, activatedMeanwhile};
  // Filtered out of the grid, already hidden, or recorded after the load.
  const int32_t filteredOut = Row("not shown"), hidden = Row("hidden", 3);
  db().Run("UPDATE Commands SET type = 3 WHERE IdCommand = ?", hiddenMeanwhile);
  db().Run("UPDATE Commands SET type = 0 WHERE IdCommand = ?", activatedMeanwhile);
  const int32_t recordedLater = Row("recorded later");

  EXPECT_EQ(prospects::DeleteShownProspects(db(), shown), 2);
  struct Expect {
    int32_t id;
    int type;  // -1: deleted
  } after[] = {{shown1, -1},   {shown2, -1},          {hiddenMeanwhile, 3}, {activatedMeanwhile, 0},
               {filteredOut, 2}, {hidden, 3},          {recordedLater, 2}};
  for (const auto& e : after) EXPECT_EQ(TypeOf(e.id), e.type) << e.id;
  EXPECT_EQ(prospects::DeleteShownProspects(db(), {}), 0);
}

TEST_F(ProspectActions, CellWritesAreCheckedAndStoredAtRest) {
  const int32_t id = Row("notepad", 2, std::nullopt, 7);
  Row("open mail", 0, "Z1");
  const int32_t emptyShortcut = Row("left empty", 0, "");
  struct Case {
    int column;
    const char* typed;
    Refusal refusal;
    const char* stored;  // the cell's text when written
  } cases[] = {
      {prospects::kShortcutColumn, "k2", Refusal::kNone, "K2"},
      {prospects::kShortcutColumn, "K9", Refusal::kNone, "K9"},
      {prospects::kShortcutColumn, "K-2", Refusal::kInvalidShortcut, ""},
      {prospects::kShortcutColumn, "z1", Refusal::kShortcutTaken, ""},
      {prospects::kShortcutColumn, "ABCDEFGHIJKLMNOP", Refusal::kInvalidShortcut, ""},
      {prospects::kShortcutColumn, "ABCDEFGHIJKLMNO", Refusal::kNone, "ABCDEFGHIJKLMNO"},
      {prospects::kCommandColumn, " text editor ", Refusal::kNone, "text editor"},
      {prospects::kCommandColumn, "", Refusal::kEmptyText, ""},
      {prospects::kCommandColumn, "text  editor", Refusal::kDoubledBlank, ""},
      {prospects::kCommandColumn, "it's", Refusal::kApostrophe, ""},
      {prospects::kCommandColumn, "Open Mail", Refusal::kTextTaken, ""},
      {prospects::kCommandColumn, "Text Editor", Refusal::kNone, "Text Editor"},  // its own text, other case
      {prospects::kTimesCapturedColumn, "42", Refusal::kNone, "42"},
      {prospects::kTimesCapturedColumn, " 2147483647 ", Refusal::kNone, "2147483647"},
      {prospects::kTimesCapturedColumn, "2147483648", Refusal::kInvalidNumber, ""},
      {prospects::kTimesCapturedColumn, "-1", Refusal::kInvalidNumber, ""},
      {prospects::kTimesCapturedColumn, "1.5", Refusal::kInvalidNumber, ""},
      {prospects::kTimesCapturedColumn, "", Refusal::kInvalidNumber, ""},
      {prospects::kTimesCapturedColumn, "12abc", Refusal::kInvalidNumber, ""},
      {prospects::kReferentToColumn, "c:\\tools\\ed.exe", Refusal::kNone, "c:\\tools\\ed.exe"},
      {prospects::kIdColumn, "99", Refusal::kReadOnly, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " " + c.typed);
    const auto w = prospects::WriteProspectCell(db(), id, c.column, c.typed);
    EXPECT_EQ(w.refusal, c.refusal);
    if (w.written()) {
      EXPECT_EQ(w.stored, c.stored);
    }
  }
  EXPECT_EQ(ShortcutOf(id), std::optional<std::string>("ABCDEFGHIJKLMNO"));
  EXPECT_EQ(TextOf(id), std::optional<std::string>("Text Editor"));
  EXPECT_EQ(IntervalOf(id), std::optional<int64_t>(2147483647));
  EXPECT_EQ(db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = ?", id),
            std::optional<std::string>("c:\\tools\\ed.exe"));
  EXPECT_EQ(TypeOf(id), 2);
  EXPECT_TRUE(db().QueryInt("SELECT IdCommand FROM Commands WHERE IdCommand = ?", id).has_value());

  // Clearing a shortcut clears every empty-text shortcut too.
  const auto cleared = prospects::WriteProspectCell(db(), id, prospects::kShortcutColumn, "  ");
  EXPECT_TRUE(cleared.written());
  EXPECT_FALSE(ShortcutOf(id));
  EXPECT_FALSE(ShortcutOf(emptyShortcut));
  // Referent To emptied: no path.
  EXPECT_TRUE(prospects::WriteProspectCell(db(), id, prospects::kReferentToColumn, "").written());
  EXPECT_FALSE(db().QueryText("SELECT mainObject FROM Commands WHERE IdCommand = ?", id));
}

TEST_F(ProspectActions, CellOfARowNoLongerAProspectIsNotWritten) {
  const int32_t id = Row("notepad");
  db().Run("UPDATE Commands SET type = 0 WHERE IdCommand = ?", id);
  const struct {
    int column;
    const char* typed;
  } writes[] = {{prospects::kCommandColumn, "renamed"},
                {prospects::kShortcutColumn, "k3"},
                {prospects::kShortcutColumn, ""},
                {prospects::kReferentToColumn, "c:\\y.exe"},
                {prospects::kTimesCapturedColumn, "3"}};
  for (const auto& w : writes)
    EXPECT_EQ(prospects::WriteProspectCell(db(), id, w.column, w.typed).refusal, Refusal::kGone) << w.typed;
  EXPECT_EQ(TextOf(id), std::optional<std::string>("notepad"));
  EXPECT_FALSE(ShortcutOf(id));
}

TEST(CommandText, RulesOfACommandsText) {
  struct Case {
    const char* text;
    Refusal refusal;
  } cases[] = {
      {"notepad", Refusal::kNone},      {"open my mail", Refusal::kNone}, {"", Refusal::kEmptyText},
      {"  ", Refusal::kEmptyText},      {"a  b", Refusal::kDoubledBlank}, {"it's", Refusal::kApostrophe},
      {" a b ", Refusal::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(prospects::CheckCommandText(c.text), c.refusal) << c.text;
  EXPECT_EQ(prospects::CheckCommandText(std::string(255, 'a')), Refusal::kNone);
  EXPECT_EQ(prospects::CheckCommandText(std::string(256, 'a')), Refusal::kTooLong);
}

TEST(ProspectCells, RowsBecomeTheGridsCells) {
  prospects::ProspectRow row{17, "notepad", std::nullopt, "c:\\n.exe", 40};
  EXPECT_EQ(prospects::CellsOf(row), (std::vector<std::string>{"17", "notepad", "", "c:\\n.exe", "40"}));
  row.timesCaptured.reset();
  row.shortcut = "K2";
  EXPECT_EQ(prospects::CellsOf(row)[2], "K2");
  EXPECT_EQ(prospects::CellsOf(row)[4], "");
}

}  // namespace
