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

// The candidates after a typed text, on the same commands read two ways: as
// the store stands, where few commands begin with each typed text, and with
// 500 prospects more behind every typed text, where many do. Prospects
// offer nothing, so both give the same words, which are the words these
// cases gave before the candidates were found by the command texts too.
TEST(PromptQueries, NextWordsAreTheSameWhetherFewOrManyCommandsBeginWithTheTypedText) {
  struct Case {
    int position;
    const char* previous;
    const char* prefix;
    Strings expected;
  };
  const Case cases[] = {
      {1, "open", "open", {"bob's", "mail", "my"}},
      {2, "my", "open my", {"group", "Records", "reports"}},
      {2, "my", "OPEN MY", {"group", "Records", "reports"}},
      {2, "my", "open", {"group", "Records", "reports"}},
      {2, "my", "read my", {"mail"}},
      {2, "my", "", {"group", "mail", "Records", "reports"}},
      {2, "my", "close my", {}},
      {3, "reports", "open my reports", {"now"}},
      {3, "reports", "open my", {"now"}},
      {2, "open", "my open", {"door"}},
      // "verb7 object12" begins with "verb7 object1" but has another second word.
      {2, "object1", "verb7 object1", {"detail1"}},
      {2, "object12", "verb7 object1", {"detail2"}},
      {2, "object1", "verb8 object1", {"detail3"}},
      {2, "100%", "get 100%", {"done"}},
      {2, "1000", "get 100%", {}},
      {2, "c_d", "a_b c_d", {"e"}},
      {2, "cxd", "a_b", {}},
      {2, "bob's", "open bob's", {"mail"}},
      {2, "mail", "open mail", {}},
      {4, "now", "open my reports now", {}},
  };
  const char* commands[] = {"open mail",
                            "open my reports",
                            "Open My Records",
                            "open my reports now",
                            "read my mail",
                            "my open door",
                            "verb7 object1 detail1",
                            "verb7 object12 detail2",
                            "verb8 object1 detail3",
                            "get 100% done",
                            "get 1000 things",
                            "a_b c_d e",
                            "axb cxd f",
                            "open bob's mail"};
  for (bool many : {false, true}) {
    testsupport::TempStore s;
    {
      store::Transaction t(s.db());
      for (const char* text : commands) AddIndexed(s, text);
      AddIndexed(s, "open my group", 1);
      AddIndexed(s, "open my prospect", 2);
      AddIndexed(s, "open my module", 4);
      if (many)
        for (const Case& c : cases)
          for (int i = 0; i < 500; ++i)
            AddIndexed(s, std::string(c.prefix) + (*c.prefix ? " " : "") + "pad" + std::to_string(i), 2);
      t.Commit();
    }
    PromptQueries q(s.db());
    for (const Case& c : cases) {
      const auto previous = q.WordId(c.previous);
      ASSERT_TRUE(previous) << c.previous;
      EXPECT_EQ(Words(q.NextWords(c.position, *previous, c.prefix)), c.expected)
          << (many ? "many" : "few") << " commands begin with '" << c.prefix << "', position " << c.position
          << " after '" << c.previous << "'";
    }
  }
}
