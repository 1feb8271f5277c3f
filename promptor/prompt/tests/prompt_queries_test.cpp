#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "promptor/prompt/prompt_queries.h"
#include "promptor/prompt/tests/indexed_store.h"

using namespace promptor::prompt;
using prompttest::AddIndexed;

namespace {

std::vector<std::string> Words(const std::vector<CandidateWord>& ws) {
  std::vector<std::string> out;
  for (const auto& w : ws) out.push_back(w.word);
  return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(PromptQueries, FirstWordsAreDistinctAndOrdered) {
  testsupport::TempStore s;
  AddIndexed(s, "open mail");
  AddIndexed(s, "open my reports");
  AddIndexed(s, "close door");
  AddIndexed(s, "Backup now");
  PromptQueries q(s.db());
  auto first = q.FirstWords();
  EXPECT_EQ(Words(first), (Strings{"Backup", "close", "open"}));
  EXPECT_EQ(first[2].id, *q.WordId("open"));
}

TEST(PromptQueries, OnlySimpleAndGroupCommandsOffer) {
  testsupport::TempStore s;
  AddIndexed(s, "open mail", 0);
  AddIndexed(s, "open group", 1);
  AddIndexed(s, "open prospect", 2);
  AddIndexed(s, "hidden thing", 3);
  AddIndexed(s, "Orvane Maintenance", 4);
  PromptQueries q(s.db());
  EXPECT_EQ(Words(q.FirstWords()), (Strings{"open"}));
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("open"), "")), (Strings{"group", "mail"}));
  EXPECT_TRUE(q.FindCommand("open group"));
  EXPECT_EQ(q.FindCommand("open group")->type, 1);
  EXPECT_FALSE(q.FindCommand("open prospect"));
  EXPECT_FALSE(q.FindCommand("hidden thing"));
  EXPECT_FALSE(q.FindCommand("Orvane Maintenance"));
}

TEST(PromptQueries, NextWordsFollowThePreviousWordAtItsPosition) {
  testsupport::TempStore s;
  AddIndexed(s, "open mail");
  AddIndexed(s, "open my reports");
  AddIndexed(s, "read my mail");
  AddIndexed(s, "my open door");
  PromptQueries q(s.db());
  const int64_t open = *q.WordId("open"), my = *q.WordId("my");
  EXPECT_EQ(Words(q.NextWords(1, open, "")), (Strings{"mail", "my"}));
  // "open" stands second in "my open door": position 2.
  EXPECT_EQ(Words(q.NextWords(2, open, "")), (Strings{"door"}));
  EXPECT_EQ(Words(q.NextWords(2, my, "")), (Strings{"mail", "reports"}));
  // The prefix keeps only commands that begin with it, in any letter case.
  EXPECT_EQ(Words(q.NextWords(2, my, "open")), (Strings{"reports"}));
  EXPECT_EQ(Words(q.NextWords(2, my, "READ")), (Strings{"mail"}));
  EXPECT_EQ(Words(q.NextWords(2, my, "close")), (Strings{}));
  // The last word of a command is followed by nothing.
  EXPECT_EQ(Words(q.NextWords(2, *q.WordId("mail"), "")), (Strings{}));
}

TEST(PromptQueries, AWordThatEndsOneCommandAndGoesOnInAnother) {
  testsupport::TempStore s;
  AddIndexed(s, "open");
  AddIndexed(s, "open mail");
  AddIndexed(s, "open news");
  PromptQueries q(s.db());
  EXPECT_EQ(Words(q.FirstWords()), (Strings{"open"}));
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("open"), "")), (Strings{"mail", "news"}));
}

TEST(PromptQueries, ACandidateNeedsOneOfferedCommandBehindIt) {
  testsupport::TempStore s;
  // Many commands share "open x"; only the last of them is offered.
  for (int i = 0; i < 30; ++i) AddIndexed(s, "open x a" + std::to_string(i), 2);
  AddIndexed(s, "open x b", 0);
  AddIndexed(s, "open y a", 2);
  PromptQueries q(s.db());
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("open"), "")), (Strings{"x"}));
  EXPECT_EQ(Words(q.NextWords(2, *q.WordId("x"), "open")), (Strings{"b"}));
}

TEST(PromptQueries, PrefixWildcardsAreLiteral) {
  testsupport::TempStore s;
  AddIndexed(s, "get 100% done");
  AddIndexed(s, "get 1000 things");
  AddIndexed(s, "a_b next");
  AddIndexed(s, "axb other");
  PromptQueries q(s.db());
  EXPECT_EQ(Words(q.NextWords(2, *q.WordId("100%"), "get")), (Strings{"done"}));
  // "%" and "_" typed by the user match only themselves.
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("1000"), "get 100%")), (Strings{}));
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("a_b"), "a_")), (Strings{"next"}));
  EXPECT_EQ(Words(q.NextWords(1, *q.WordId("axb"), "a_")), (Strings{}));
}

TEST(PromptQueries, TextsWithApostrophesAreJustTexts) {
  testsupport::TempStore s;
  AddIndexed(s, "open bob's mail");
  PromptQueries q(s.db());
  ASSERT_TRUE(q.WordId("bob's"));
  EXPECT_EQ(Words(q.NextWords(2, *q.WordId("bob's"), "open")), (Strings{"mail"}));
  EXPECT_TRUE(q.FindCommand("open bob's mail"));
  EXPECT_FALSE(q.FindCommand("open bob's mail' OR '1'='1"));
}

TEST(PromptQueries, FindCommandIgnoresLetterCaseButNotBlanks) {
  testsupport::TempStore s;
  const int64_t id = AddIndexed(s, "open my reports");
  PromptQueries q(s.db());
  for (const char* text : {"open my reports", "Open My Reports", "OPEN MY REPORTS"}) {
    auto c = q.FindCommand(text);
    ASSERT_TRUE(c) << text;
    EXPECT_EQ(c->id, id);
    EXPECT_EQ(c->type, 0);
  }
  EXPECT_FALSE(q.FindCommand("open my reports "));
  EXPECT_FALSE(q.FindCommand("open my"));
  EXPECT_FALSE(q.FindCommand(""));
}

TEST(PromptQueries, WordIdIgnoresLetterCase) {
  testsupport::TempStore s;
  AddIndexed(s, "Open mail");
  PromptQueries q(s.db());
  EXPECT_EQ(q.WordId("open"), q.WordId("OPEN"));
  EXPECT_TRUE(q.WordId("open"));
  EXPECT_FALSE(q.WordId("opened"));
  EXPECT_FALSE(q.WordId(""));
}

TEST(PromptQueries, AllCommandsByTextWithShortcuts) {
  testsupport::TempStore s;
  AddIndexed(s, "name", 0, "X");
  AddIndexed(s, "group all", 1, "G1");
  AddIndexed(s, "other");
  AddIndexed(s, "Another");
  AddIndexed(s, "prospect", 2);
  AddIndexed(s, "Orvane Prospects", 4, "P");
  PromptQueries q(s.db());
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& c : q.AllCommands()) got.emplace_back(c.text, c.shortcut);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                     {"Another", ""}, {"group all", "G1"}, {"name", "X"}, {"other", ""}}));
}

TEST(PromptQueries, SeesWritesMadeAfterEarlierReads) {
  testsupport::TempStore s;
  AddIndexed(s, "open mail");
  PromptQueries q(s.db());
  const int64_t open = *q.WordId("open");
  EXPECT_EQ(Words(q.NextWords(1, open, "")), (Strings{"mail"}));
  EXPECT_FALSE(q.FindCommand("open news"));
  // Another program adds a command: the cached statements read it.
  auto other = store::Database::Open(s.path(), testsupport::kTestKey);
  other.Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 0, 'open news')");
  store::IndexCommandWords(other, "open news");
  EXPECT_EQ(Words(q.NextWords(1, open, "")), (Strings{"mail", "news"}));
  EXPECT_TRUE(q.FindCommand("open news"));
}

TEST(PromptQueries, ProspectsHiddenProspectsAndModuleCommandsAreNeverOffered) {
  for (int type : {2, 3, 4}) {
    testsupport::TempStore s;
    AddIndexed(s, "open mail", 0);
    AddIndexed(s, "open late news", type);
    AddIndexed(s, "late report", type, "Q");
    PromptQueries q(s.db());
    const std::string label = "type " + std::to_string(type);
    EXPECT_EQ(Words(q.FirstWords()), (Strings{"open"})) << label;
    EXPECT_EQ(Words(q.NextWords(1, *q.WordId("open"), "")), (Strings{"mail"})) << label;
    EXPECT_EQ(Words(q.NextWords(2, *q.WordId("late"), "open")), (Strings{})) << label;
    EXPECT_EQ(Words(q.NextWords(1, *q.WordId("late"), "")), (Strings{})) << label;
    EXPECT_FALSE(q.FindCommand("open late news")) << label;
    EXPECT_FALSE(q.FindCommand("late report")) << label;
    const auto all = q.AllCommands();
    ASSERT_EQ(all.size(), 1u) << label;
    EXPECT_EQ(all[0].text, "open mail") << label;
  }
}
