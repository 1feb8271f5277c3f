#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "maintenance/core/grid_query.h"
#include "store/database.h"
#include "store/last_run.h"
#include "tests/support/temp_store.h"

using maintenance::CommandRow;
using maintenance::GridQuery;
using testsupport::TempStore;

namespace {

struct Store {
  TempStore t;
  Store() { store::EnsureLastRuns(t.db()); }
  store::Database& db() { return t.db(); }
  int32_t Add(const std::string& text, int type = 0, const std::string& shortcut = "",
              const std::string& path = "c:\\x.exe") {
    const int32_t id = static_cast<int32_t>(t.AddCommand(text, type, 0, path));
    if (!shortcut.empty()) db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    if (path.empty()) db().Run("UPDATE Commands SET mainObject = NULL WHERE IdCommand = ?", id);
    return id;
  }
  void Log(const std::string& text, const std::string& when) {
    db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", text, when);
  }
};

// The store as a version before the Log's summary left it.
void DropSummary(const store::Database& db) {
  db.Exec("DROP TRIGGER LastRunsLogInsert; DROP TRIGGER LastRunsLogUpdate; DROP TRIGGER LastRunsLogDelete; "
          "DROP TABLE LastRuns");
}

std::vector<std::string> Texts(const std::vector<CommandRow>& rows) {
  std::vector<std::string> texts;
  for (const CommandRow& r : rows) texts.push_back(r.command);
  return texts;
}

std::set<std::string> TextSet(const std::vector<CommandRow>& rows) {
  const auto t = Texts(rows);
  return {t.begin(), t.end()};
}

// The list as the original design read it: every log row of every command
// aggregated on each load.
std::map<int32_t, std::optional<std::string>> DescribedLastRuns(const store::Database& db) {
  std::map<int32_t, std::optional<std::string>> out;
  auto s = db.Prepare(
      "SELECT MAX(L.timeOfExecution) AS timeExe, C.userCommand, C.shortcut, C.IdCommand, C.type, "
      "substr(C.mainObject, 1, 2048) AS mainObj FROM Commands C LEFT JOIN Log L ON (C.userCommand = L.userCommand "
      "AND C.type IN (0,1)) GROUP BY C.userCommand, C.shortcut, C.IdCommand, C.type, substr(C.mainObject, 1, 2048)");
  while (s.Step()) out[static_cast<int32_t>(s.Int64(3))] = s.OptText(0);
  return out;
}

std::map<int32_t, std::optional<std::string>> GridLastRuns(const store::Database& db) {
  std::map<int32_t, std::optional<std::string>> out;
  for (const CommandRow& r : GridQuery().Run(db)) out[r.id] = r.lastRun;
  return out;
}

}  // namespace

TEST(GridQuery, EachFilterMatchesOnlyWhatItSays) {
  Store s;
  for (const char* text : {"it's mine", "a_b", "axb", "ab", "100% sure", "10 sure", "0%x", "[x] box", "x box",
                           "a long b", "A?B", "aXb", "plain"})
    s.Add(text);
  const struct {
    const char* filter;
    std::set<std::string> expected;
  } cases[] = {
      {"'", {"it's mine"}},
      {"_", {"a_b"}},
      {"%", {"100% sure", "0%x"}},
      {"0%", {"100% sure", "0%x"}},
      {"[", {"[x] box"}},
      {"[x]", {"[x] box"}},
      {"a*b", {"a_b", "axb", "ab", "a long b", "A?B", "aXb"}},
      {"a?b", {"a_b", "axb", "A?B", "aXb"}},
      {"AXB", {"axb", "aXb"}},
      {"plain", {"plain"}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    GridQuery q;
    q.SetCommandFilter(c.filter);
    EXPECT_EQ(TextSet(q.Run(s.db())), c.expected) << "command filter " << c.filter;
  }
}

TEST(GridQuery, ShortcutAndBothFiltersMatchOnlyWhatTheySay) {
  Store s;
  s.Add("open mail", 0, "K2");
  s.Add("open news", 0, "K22");
  s.Add("read mail", 0, "M2");
  s.Add("no shortcut");
  s.Add("a group", 1, "G1");
  s.Add("a prospect", 2, "P1");
  const struct {
    const char* command;
    const char* shortcut;
    std::set<std::string> expected;
  } cases[] = {
      {"", "k2", {"open mail", "open news"}},
      {"", "K?", {"open mail", "open news"}},
      {"", "?2?", {"open news"}},
      {"", "*2", {"open mail", "open news", "read mail"}},
      {"", "_", {}},
      {"", "G", {"a group"}},
      {"", "P", {}},  // the filtered lists hold simple and group commands only
      {"mail", "2", {"open mail", "read mail"}},
      {"open", "22", {"open news"}},
      {"news", "M", {}},
  };
  for (const auto& c : cases) {
    GridQuery q;
    if (*c.command) q.SetCommandFilter(c.command);
    q.SetShortcutFilter(c.shortcut);
    EXPECT_EQ(q.kind(), *c.command ? GridQuery::Kind::kBothFilters : GridQuery::Kind::kShortcutFilter);
    EXPECT_EQ(TextSet(q.Run(s.db())), c.expected) << c.command << " / " << c.shortcut;
  }
}

TEST(GridQuery, TheFullListHoldsEveryKindAndOnlyCommandsHaveALastRun) {
  Store s;
  const int32_t simple = s.Add("open mail");
  const int32_t group = s.Add("morning", 1, "", "");
  const int32_t prospect = s.Add("notepad", 2);
  const int32_t module = s.Add("Orvane Maintenance", 4);
  const int32_t never = s.Add("never run");
  s.Log("Open Mail", "2024-03-07 08:05:00");
  s.Log("open mail", "2024-03-08 09:00:00");
  s.Log("morning", "2024-01-01 07:00:00");
  s.Log("notepad", "2024-05-05 05:05:05");
  s.Log("Orvane Maintenance", "2024-05-05 05:05:05");
  std::map<int32_t, CommandRow> rows;
  for (const CommandRow& r : GridQuery().Run(s.db())) rows[r.id] = r;
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[simple].lastRun, "2024-03-08 09:00:00");
  EXPECT_EQ(rows[group].lastRun, "2024-01-01 07:00:00");
  EXPECT_EQ(rows[group].type, 1);
  EXPECT_EQ(rows[prospect].lastRun, std::nullopt);
  EXPECT_EQ(rows[module].lastRun, std::nullopt);
  EXPECT_EQ(rows[never].lastRun, std::nullopt);
  EXPECT_EQ(rows[simple].referentTo, "c:\\x.exe");
  EXPECT_EQ(rows[group].referentTo, std::nullopt);

  // A filtered list: simple and group commands, with no last run.
  GridQuery q;
  q.SetCommandFilter("m");
  for (const CommandRow& r : q.Run(s.db())) {
    EXPECT_TRUE(r.type == 0 || r.type == 1) << r.command;
    EXPECT_EQ(r.lastRun, std::nullopt) << r.command;
  }
}

TEST(GridQuery, EmptiedFilterBoxesKeepTheirFilteredLists) {
  Store s;
  s.Add("open mail", 0, "K2");
  s.Add("read mail");
  s.Add("morning", 1);
  s.Add("notepad", 2);
  EXPECT_EQ(TextSet(GridQuery().Run(s.db())), (std::set<std::string>{"open mail", "read mail", "morning", "notepad"}));
  // Typing into the command box and deleting it again: prospects are gone.
  GridQuery q;
  q.SetCommandFilter("x");
  q.SetCommandFilter("");
  EXPECT_EQ(q.kind(), GridQuery::Kind::kCommandFilter);
  EXPECT_EQ(TextSet(q.Run(s.db())), (std::set<std::string>{"open mail", "read mail", "morning"}));
  // The same with the shortcut box: only the commands that have one.
  GridQuery k;
  k.SetShortcutFilter("x");
  k.SetShortcutFilter("");
  EXPECT_EQ(TextSet(k.Run(s.db())), (std::set<std::string>{"open mail"}));
}

TEST(GridQuery, TheStartOrderIsByLastRunWithTheNeverRunFirst) {
  Store s;
  s.Add("b late");
  s.Add("a never");
  s.Add("c early");
  s.Add("d never");
  s.Log("b late", "2024-06-01 00:00:00");
  s.Log("c early", "2023-01-01 00:00:00");
  GridQuery q;
  EXPECT_EQ(q.sortColumn(), maintenance::kLastExecutionColumn);
  EXPECT_TRUE(q.ascending());
  EXPECT_EQ(Texts(q.Run(s.db())), (std::vector<std::string>{"a never", "d never", "c early", "b late"}));
}

TEST(GridQuery, HeaderClicksToggleEachColumnsOrder) {
  Store s;
  s.Add("beta", 0, "Z1", "c:\\a.exe");
  s.Add("Alpha", 0, "", "c:\\c.exe");
  s.Add("gamma", 0, "a2", "C:\\B.exe");
  s.Log("gamma", "2024-01-01 00:00:00");
  s.Log("beta", "2024-02-01 00:00:00");
  using V = std::vector<std::string>;
  const struct {
    int column;
    V ascending;
  } cases[] = {
      {maintenance::kCommandColumn, V{"Alpha", "beta", "gamma"}},
      {maintenance::kShortcutColumn, V{"Alpha", "gamma", "beta"}},  // no shortcut first; letter case aside
      {maintenance::kLastExecutionColumn, V{"Alpha", "gamma", "beta"}},
      {maintenance::kReferentToColumn, V{"beta", "gamma", "Alpha"}},
  };
  for (const auto& c : cases) {
    GridQuery q;
    ASSERT_TRUE(q.ClickHeader(c.column));
    EXPECT_TRUE(q.ascending());
    EXPECT_EQ(Texts(q.Run(s.db())), c.ascending) << "first click on " << c.column;
    ASSERT_TRUE(q.ClickHeader(c.column));
    EXPECT_FALSE(q.ascending());
    EXPECT_EQ(Texts(q.Run(s.db())), V(c.ascending.rbegin(), c.ascending.rend())) << "second click on " << c.column;
    ASSERT_TRUE(q.ClickHeader(c.column));
    EXPECT_TRUE(q.ascending()) << "third click on " << c.column;
  }
  EXPECT_FALSE(GridQuery().ClickHeader(-1));
  EXPECT_FALSE(GridQuery().ClickHeader(maintenance::kColumnCount));
}

TEST(GridQuery, HeaderClicksWithAFilterSortTheFilteredList) {
  Store s;
  s.Add("mail b");
  s.Add("mail a");
  s.Add("news");
  s.Add("mail prospect", 2);
  s.Log("mail b", "2024-01-01 00:00:00");
  GridQuery q;
  q.SetCommandFilter("mail");
  EXPECT_EQ(q.sortColumn(), std::nullopt);
  ASSERT_TRUE(q.ClickHeader(maintenance::kCommandColumn));
  EXPECT_EQ(q.kind(), GridQuery::Kind::kCommandFilter);
  EXPECT_EQ(Texts(q.Run(s.db())), (std::vector<std::string>{"mail a", "mail b"}));

  // Last Execution while a filter is set changes nothing but its toggle ...
  const std::string before = q.Sql();
  EXPECT_FALSE(q.ClickHeader(maintenance::kLastExecutionColumn));
  EXPECT_EQ(q.Sql(), before);
  EXPECT_TRUE(q.toggle(maintenance::kLastExecutionColumn));
  // ... so that its next click, once the box is empty, sorts the other way.
  q.SetCommandFilter("");
  ASSERT_TRUE(q.ClickHeader(maintenance::kLastExecutionColumn));
  EXPECT_EQ(q.kind(), GridQuery::Kind::kFullList);
  EXPECT_FALSE(q.ascending());
  EXPECT_EQ(Texts(q.Run(s.db())).front(), "mail b");

  // With both boxes empty a header click goes back to the full list.
  q.SetShortcutFilter("");
  ASSERT_TRUE(q.ClickHeader(maintenance::kCommandColumn));
  EXPECT_EQ(q.kind(), GridQuery::Kind::kFullList);
  EXPECT_EQ(Texts(q.Run(s.db())).size(), 4u);
}

TEST(GridQuery, LastRunsEqualTheDescribedQueryOnARandomStore) {
  for (unsigned seed : {11u, 12u, 13u}) {
    TempStore t;
    std::mt19937 random(seed);
    const char* words[] = {"open", "Open", "mail", "MAIL", "news", "go", "backup", "x"};
    auto text = [&] {
      std::string s = words[random() % std::size(words)];
      for (int n = static_cast<int>(random() % 3); n > 0; --n) s.append(" ").append(words[random() % std::size(words)]);
      return s;
    };
    auto when = [&] {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", 2018 + static_cast<int>(random() % 7),
                    1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                    static_cast<int>(random() % 24), static_cast<int>(random() % 60), static_cast<int>(random() % 60));
      return std::string(buf);
    };
    std::set<std::string> taken;
    for (int i = 0; i < 120; ++i) {
      std::string c = text();
      std::string folded;
      for (char ch : c) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (!taken.insert(folded).second) continue;
      t.AddCommand(c, static_cast<int>(random() % 5));
    }
    auto log = [&](int n) {
      for (int i = 0; i < n; ++i)
        t.db().Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)", text(), when());
    };
    DropSummary(t.db());
    log(1500);  // before the summary exists: filled once
    store::EnsureLastRuns(t.db());
    EXPECT_EQ(GridLastRuns(t.db()), DescribedLastRuns(t.db())) << "seed " << seed;
    log(1500);  // kept by the trigger
    t.db().Run("DELETE FROM Log WHERE rowid % 7 = 0");
    EXPECT_EQ(GridLastRuns(t.db()), DescribedLastRuns(t.db())) << "seed " << seed;
    // A renamed command has none of the old text's runs.
    t.db().Run("UPDATE Commands SET userCommand = userCommand || ' renamed' WHERE IdCommand % 3 = 0");
    EXPECT_EQ(GridLastRuns(t.db()), DescribedLastRuns(t.db())) << "seed " << seed;
  }
}

TEST(GridQuery, WhileTheSummaryIsBuiltNoLastRunIsShownWrong) {
  Store s;
  s.Add("open mail", 0);
  s.Add("morning", 1);
  s.Add("calc", 2);
  s.Add("news", 0);
  s.Log("news", "2024-01-01 00:00:00");
  s.Log("open mail", "2023-01-01 00:00:00");
  DropSummary(s.db());
  s.db().Exec("CREATE TABLE LastRuns (userCommand TEXT, lastRun TEXT)");  // a part left by a failed build
  for (bool sortByLastRun : {false, true}) {
    GridQuery q;
    if (sortByLastRun) {
      ASSERT_TRUE(q.ClickHeader(maintenance::kLastExecutionColumn));
    }
    const auto rows = q.Run(s.db());
    // No last run is known: the rows stand in id order, the simple and
    // group commands marked as counting, the prospect as never run.
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"open mail", "morning", "calc", "news"})) << sortByLastRun;
    for (const CommandRow& r : rows) {
      EXPECT_EQ(r.lastRun, std::nullopt) << r.command;
      EXPECT_EQ(r.lastRunCounting, r.type != 2) << r.command;
    }
  }
  // A filtered list has no last run anyway: nothing to count.
  GridQuery filtered;
  filtered.SetCommandFilter("n");
  for (const CommandRow& r : filtered.Run(s.db())) EXPECT_FALSE(r.lastRunCounting) << r.command;

  s.db().Exec("DROP TABLE LastRuns");
  ASSERT_TRUE(store::EnsureLastRuns(s.db()));
  const auto rows = GridQuery().Run(s.db());
  EXPECT_EQ(Texts(rows), (std::vector<std::string>{"morning", "calc", "open mail", "news"}));
  for (const CommandRow& r : rows) EXPECT_FALSE(r.lastRunCounting) << r.command;
  EXPECT_EQ(rows.back().lastRun, "2024-01-01 00:00:00");
}

TEST(GridQuery, AReadOnTheKeptConnectionSeesOtherProgramsWrites) {
  Store s;
  s.Add("open mail");
  auto other = store::Database::Open(s.t.path(), testsupport::kTestKey);
  GridQuery q;
  ASSERT_EQ(q.Run(s.db()).size(), 1u);
  other.Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 0, 'read news')");
  other.Run("INSERT INTO Log (userCommand, timeOfExecution) VALUES ('open mail', '2024-04-04 04:04:04')");
  const auto rows = q.Run(s.db());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.back().lastRun, "2024-04-04 04:04:04");
}

TEST(GridQuery, RowsBeyondThirtyTwoBitIdsAreLeftOut) {
  Store s;
  s.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand) VALUES (2147483647, 0, 0, 'last')");
  s.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand) VALUES (2147483648, 0, 0, 'beyond')");
  EXPECT_EQ(TextSet(GridQuery().Run(s.db())), (std::set<std::string>{"last"}));
}
