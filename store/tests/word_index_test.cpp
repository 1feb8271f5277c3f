#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <tuple>
#include <vector>

#include "store/database.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"

using testsupport::TempStore;

namespace {

// (IdWord's text, posWord, next word's text or "") in insertion order.
using Position = std::tuple<std::string, int64_t, std::string>;

std::vector<Position> Positions(TempStore& t, int64_t command) {
  auto s = t.db().Prepare(
      "SELECT w.word, g.posWord, coalesce(n.word, '') FROM WordGroups g JOIN Words w ON w.IdWord = g.IdWord "
      "LEFT JOIN Words n ON n.IdWord = g.IdNextWord WHERE g.IdCommand = ? ORDER BY g.rowid");
  s.Bind(command);
  std::vector<Position> out;
  while (s.Step()) out.emplace_back(s.Text(0), s.Int64(1), s.Text(2));
  return out;
}

int64_t Count(TempStore& t, const char* table) {
  return *t.db().QueryInt(std::string("SELECT count(*) FROM ") + table);
}

}  // namespace

TEST(WordIndex, PositionsAreWrittenLastFirst) {
  struct Case {
    const char* text;
    std::vector<Position> rows;
  } cases[] = {
      {"notepad", {{"notepad", 1, ""}}},
      {"open my reports", {{"reports", 3, ""}, {"my", 2, "reports"}, {"open", 1, "my"}}},
      {"go go", {{"go", 2, ""}, {"go", 1, "go"}}},
  };
  for (const auto& c : cases) {
    TempStore t;
    auto id = t.AddCommand(c.text);
    store::IndexCommandWords(t.db(), c.text);
    EXPECT_EQ(Positions(t, id), c.rows) << c.text;
  }
}

TEST(WordIndex, RepeatedWordSharesOneRow) {
  TempStore t;
  auto id = t.AddCommand("go go");
  store::IndexCommandWords(t.db(), "go go");
  EXPECT_EQ(Count(t, "Words"), 1);
  auto s = t.db().Prepare("SELECT IdWord, IdNextWord FROM WordGroups WHERE IdCommand = ? AND posWord = 1");
  s.Bind(id);
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.Int64(0), s.Int64(1));
}

TEST(WordIndex, ReindexAfterRenameKeepsOldWords) {
  TempStore t;
  auto id = t.AddCommand("open mail");
  store::IndexCommandWords(t.db(), "open mail");
  t.db().Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", "read mail", id);
  store::IndexCommandWords(t.db(), "read mail");
  EXPECT_EQ(Positions(t, id), (std::vector<Position>{{"mail", 2, ""}, {"read", 1, "mail"}}));
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Words WHERE word = 'open'"), 1);
}

TEST(WordIndex, SharedWordsAndLetterCase) {
  TempStore t;
  auto a = t.AddCommand("Open mail");
  auto b = t.AddCommand("open reports");
  store::IndexCommandWords(t.db(), "Open mail");
  store::IndexCommandWords(t.db(), "OPEN REPORTS");  // found in any case
  EXPECT_EQ(Count(t, "Words"), 3);
  EXPECT_EQ(t.db().QueryText("SELECT word FROM Words WHERE word = 'open'"), std::optional<std::string>("Open"));
  EXPECT_EQ(Positions(t, a).back(), (Position{"Open", 1, "mail"}));
  EXPECT_EQ(Positions(t, b).size(), 2u);
  t.db().Run("DELETE FROM WordGroups WHERE IdCommand = ?", a);
  t.db().Run("DELETE FROM Commands WHERE IdCommand = ?", a);
  EXPECT_EQ(Count(t, "Words"), 3);  // the dictionary only grows
}

TEST(WordIndex, TextWithoutCommandChangesNothing) {
  TempStore t;
  auto id = t.AddCommand("open mail");
  store::IndexCommandWords(t.db(), "open mail");
  store::IndexCommandWords(t.db(), "close mail");
  EXPECT_EQ(Count(t, "Words"), 2);
  EXPECT_EQ(Count(t, "WordGroups"), 2);
  EXPECT_EQ(Positions(t, id).size(), 2u);
}

// By id: the stored text is indexed, whatever case a caller would type;
// an id without a command changes nothing.
TEST(WordIndex, ByIdIndexesThatCommandsStoredText) {
  TempStore t;
  auto a = t.AddCommand("Open Mail");
  auto b = t.AddCommand("open reports");
  store::IndexCommandWords(t.db(), b);
  EXPECT_EQ(Positions(t, b), (std::vector<Position>{{"reports", 2, ""}, {"open", 1, "reports"}}));
  EXPECT_TRUE(Positions(t, a).empty());
  t.db().Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", "read reports", b);
  store::IndexCommandWords(t.db(), b);
  EXPECT_EQ(Positions(t, b), (std::vector<Position>{{"reports", 2, ""}, {"read", 1, "reports"}}));
  store::IndexCommandWords(t.db(), a);
  EXPECT_EQ(Positions(t, a).back(), (Position{"open", 1, "Mail"}));  // the word row "open" is shared
  const int64_t before = Count(t, "WordGroups");
  store::IndexCommandWords(t.db(), int64_t{9999});
  EXPECT_EQ(Count(t, "WordGroups"), before);
}

TEST(WordIndex, OnlyBlanksSeparateWords) {
  EXPECT_EQ(store::SplitCommandWords("a\tb c"), (std::vector<std::string>{"a\tb", "c"}));
  EXPECT_EQ(store::SplitCommandWords(" a"), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(store::SplitCommandWords("it's"), (std::vector<std::string>{"it's"}));
}

namespace {

// Makes the next insert of the position `pos` fail, as a full disk or a
// refused value would part-way through the rebuild.
void FailAtPosition(TempStore& t, int pos) {
  t.db().Exec(std::string("CREATE TEMP TRIGGER fail_part_way BEFORE INSERT ON WordGroups WHEN NEW.posWord = ")
                  .append(std::to_string(pos))
                  .append(" BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
}

}  // namespace

TEST(WordIndexUnit, AFailurePartWayLeavesTheOldPositionsAndNoNewWord) {
  TempStore t;
  auto id = t.AddCommand("read mail");
  store::IndexCommandWords(t.db(), "read mail");
  const auto before = Positions(t, id);
  t.db().Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", "open my reports", id);
  // Positions are written last first: 3 and 2 are in when 1 fails.
  FailAtPosition(t, 1);
  EXPECT_THROW(store::IndexCommandWords(t.db(), "open my reports"), store::Error);
  EXPECT_FALSE(t.db().InTransaction());
  EXPECT_EQ(Positions(t, id), before);
  EXPECT_EQ(Count(t, "WordGroups"), 2);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Words WHERE word IN ('open', 'my', 'reports')"), 0);
  // Once the cause is gone, the same call does it all.
  t.db().Exec("DROP TRIGGER fail_part_way");
  store::IndexCommandWords(t.db(), "open my reports");
  EXPECT_EQ(Positions(t, id), (std::vector<Position>{{"reports", 3, ""}, {"my", 2, "reports"}, {"open", 1, "my"}}));
}

TEST(WordIndexUnit, InsideACallersTransactionAFailureUndoesOnlyTheIndexing) {
  TempStore t;
  auto id = t.AddCommand("read mail");
  store::IndexCommandWords(t.db(), "read mail");
  FailAtPosition(t, 2);
  {
    store::Transaction caller(t.db());
    t.db().Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", "open my reports", id);
    EXPECT_THROW(store::IndexCommandWords(t.db(), "open my reports"), store::Error);
    EXPECT_TRUE(t.db().InTransaction());
    EXPECT_EQ(Positions(t, id), (std::vector<Position>{{"mail", 2, ""}, {"read", 1, "mail"}}));
    auto other = t.AddCommand("notepad");
    store::IndexCommandWords(t.db(), "notepad");  // a later indexing in the same transaction works
    caller.Commit();
    EXPECT_EQ(Positions(t, other), (std::vector<Position>{{"notepad", 1, ""}}));
  }
  // The caller's own change was kept.
  EXPECT_EQ(t.db().QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id), "open my reports");
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Words WHERE word IN ('open', 'my', 'reports')"), 0);
}

TEST(WordIndexUnit, AnotherConnectionNeverSeesAPartialSet) {
  TempStore t;
  auto id = t.AddCommand("read mail");
  store::IndexCommandWords(t.db(), "read mail");
  t.db().Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", "open my own reports", id);

  // After each statement of the rebuild, another program looks at the command.
  auto reader = store::Database::Open(t.path(), testsupport::kTestKey);
  auto look = reader.Prepare(
      "SELECT group_concat(w.word || ':' || g.posWord, ' ') FROM (SELECT * FROM WordGroups WHERE IdCommand = ? "
      "ORDER BY posWord) g JOIN Words w ON w.IdWord = g.IdWord");
  std::vector<std::string> seen;
  auto observe = [&] {
    look.Reset();
    look.Bind(id);
    seen.push_back(look.Step() ? look.Text(0) : "?");
  };
  struct Watch {
    static void Observe(sqlite3_context* ctx, int, sqlite3_value**) {
      (*static_cast<decltype(observe)*>(sqlite3_user_data(ctx)))();
      sqlite3_result_null(ctx);
    }
  };
  ASSERT_EQ(sqlite3_create_function(t.db().handle(), "observe", 0, SQLITE_UTF8, &observe, &Watch::Observe, nullptr,
                                    nullptr),
            SQLITE_OK);
  t.db().Exec(
      "CREATE TEMP TRIGGER watch_delete AFTER DELETE ON WordGroups BEGIN SELECT observe(); END;"
      "CREATE TEMP TRIGGER watch_insert AFTER INSERT ON WordGroups BEGIN SELECT observe(); END;"
      "CREATE TEMP TRIGGER watch_words AFTER INSERT ON Words BEGIN SELECT observe(); END;");
  store::IndexCommandWords(t.db(), "open my own reports");
  // Two old positions deleted, four words and four positions written.
  ASSERT_EQ(seen.size(), 10u);
  for (const auto& s : seen) EXPECT_EQ(s, "read:1 mail:2");
  observe();
  EXPECT_EQ(seen.back(), "open:1 my:2 own:3 reports:4");
}
