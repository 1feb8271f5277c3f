#include <gtest/gtest.h>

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

TEST(WordIndex, OnlyBlanksSeparateWords) {
  EXPECT_EQ(store::SplitCommandWords("a\tb c"), (std::vector<std::string>{"a\tb", "c"}));
  EXPECT_EQ(store::SplitCommandWords(" a"), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(store::SplitCommandWords("it's"), (std::vector<std::string>{"it's"}));
}
