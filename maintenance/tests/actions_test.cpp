#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "maintenance/core/actions.h"
#include "maintenance/core/grid_query.h"
#include "store/command_rules.h"
#include "store/database.h"
#include "store/last_run.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"

using testsupport::TempStore;

namespace {

using Link = std::pair<int64_t, int64_t>;  // (head, member)

struct Store {
  TempStore t;
  store::Database& db() { return t.db(); }
  int32_t Simple(const std::string& text) {
    const auto id = static_cast<int32_t>(t.AddCommand(text));
    store::IndexCommandWords(db(), text);
    return id;
  }
  int32_t Group(const std::string& text, std::initializer_list<int32_t> members) {
    const auto id = static_cast<int32_t>(t.AddGroup(text, {members.begin(), members.end()}));
    store::IndexCommandWords(db(), text);
    return id;
  }
  std::set<int64_t> Commands() { return t.CommandIds(); }
  std::set<Link> Links() { return t.GroupLinks(); }
  int64_t Positions(int32_t id) {
    return *db().QueryInt("SELECT count(*) FROM WordGroups WHERE IdCommand = ?", id);
  }
};

std::vector<int32_t> Shown(const std::vector<maintenance::CommandRow>& rows) {
  std::vector<int32_t> ids;
  for (const auto& r : rows) ids.push_back(r.id);
  return ids;
}

}  // namespace

TEST(Actions, TheRowsAreTakenInDisplayOrder) {
  const std::vector<int32_t> shown = {5, 3, 9, 1};
  const struct {
    std::vector<int32_t> chosen, expected;
  } cases[] = {
      {{1, 5}, {5, 1}},         // selected bottom first: acted on top first
      {{9, 3, 5, 1}, {5, 3, 9, 1}},
      {{3, 3, 9}, {3, 9}},      // each once
      {{7, 3}, {3}},            // a row no longer shown is left out
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(maintenance::InDisplayOrder(c.chosen, shown), c.expected);
}

TEST(Actions, TheSelectionFollowsItsCommandsAcrossAReQuery) {
  Store s;
  store::EnsureLastRuns(s.db());
  const int32_t a = s.Simple("a"), b = s.Simple("b"), c = s.Simple("c"), d = s.Simple("d");
  maintenance::GridQuery q;
  ASSERT_TRUE(q.ClickHeader(maintenance::kCommandColumn));
  ASSERT_EQ(Shown(q.Run(s.db())), (std::vector<int32_t>{a, b, c, d}));
  const std::vector<int32_t> selected = {d, b};  // rows 3 and 1, in the order they were chosen
  // Another program adds a command that sorts first and deletes one.
  auto other = store::Database::Open(s.t.path(), testsupport::kTestKey);
  other.Run("INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 0, 'aa')");
  store::DeleteCommand(other, c);
  const std::vector<int32_t> now = Shown(q.Run(s.db()));
  ASSERT_EQ(now.size(), 4u);
  EXPECT_NE(now[1], b) << "the rows moved";
  // The action takes the same commands, not the rows now at their places.
  EXPECT_EQ(maintenance::InDisplayOrder(selected, now), (std::vector<int32_t>{b, d}));
  // And after a re-sort, still the same commands, in the new order.
  ASSERT_TRUE(q.ClickHeader(maintenance::kCommandColumn));
  EXPECT_EQ(maintenance::InDisplayOrder(selected, Shown(q.Run(s.db()))), (std::vector<int32_t>{d, b}));
}

TEST(Actions, AlterOpensTheSimpleCommandsOnly) {
  const std::unordered_map<int32_t, int> types = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 4}};
  const struct {
    std::vector<int32_t> ids;
    std::vector<int32_t> simple;
    bool onlyGroups;
  } cases[] = {
      {{3}, {}, true},           // a group alone
      {{3, 1, 2}, {1, 2}, false},  // a group and two commands: Kernel twice
      {{3, 4}, {}, true},        // only groups: the same message, nothing opens
      {{5, 6}, {}, false},       // a prospect and a module command: nothing to open
      {{1}, {1}, false},
      {{9}, {}, false},          // not shown any more
  };
  for (const auto& c : cases) {
    const auto plan = maintenance::PlanAlter(c.ids, types);
    EXPECT_EQ(plan.simple, c.simple);
    EXPECT_EQ(plan.onlyGroups, c.onlyGroups);
  }
}

TEST(Actions, CommandLinesAndTheScheduleEditorsTitle) {
  EXPECT_EQ(maintenance::PromptorArguments(17), "            17");
  EXPECT_EQ(maintenance::KernelAlterArguments(17), "            M=17");
  EXPECT_EQ(maintenance::KernelScheduleArguments(2147483647), "            Schedule-2147483647");
  EXPECT_EQ(maintenance::ScheduleEditorTitle("open mail"), "Editing scheduled time for \"open mail\"");
}

TEST(Actions, CommandTextOfAGoneCommandIsNothing) {
  Store s;
  const int32_t id = s.Simple("open mail");
  EXPECT_EQ(maintenance::CommandTextOf(s.db(), id), "open mail");
  s.db().Run("DELETE FROM Commands WHERE IdCommand = ?", id);
  EXPECT_EQ(maintenance::CommandTextOf(s.db(), id), std::nullopt);
}

TEST(Actions, DeleteFollowsTheDeletionRules) {
  {  // The only member of a group: the member and the emptied group go.
    Store s;
    const int32_t m = s.Simple("only member"), other = s.Simple("other");
    const int32_t g = s.Group("the group", {m});
    const auto out = maintenance::DeleteCommands(s.db(), {m});
    EXPECT_EQ(out.deleted, (std::vector<int32_t>{m}));
    EXPECT_EQ(s.Commands(), (std::set<int64_t>{other}));
    EXPECT_TRUE(s.Links().empty());
    EXPECT_EQ(s.Positions(m) + s.Positions(g), 0);
  }
  {  // One of two members: only its link goes, the group stays.
    Store s;
    const int32_t m1 = s.Simple("first"), m2 = s.Simple("second");
    const int32_t g = s.Group("pair", {m1, m2});
    maintenance::DeleteCommands(s.db(), {m1});
    EXPECT_EQ(s.Commands(), (std::set<int64_t>{m2, g}));
    EXPECT_EQ(s.Links(), (std::set<Link>{{g, m2}}));
  }
  {  // A group: it and its links go, its members stay.
    Store s;
    const int32_t m1 = s.Simple("first"), m2 = s.Simple("second");
    const int32_t g = s.Group("pair", {m1, m2});
    maintenance::DeleteCommands(s.db(), {g});
    EXPECT_EQ(s.Commands(), (std::set<int64_t>{m1, m2}));
    EXPECT_TRUE(s.Links().empty());
    EXPECT_EQ(s.Positions(g), 0);
    EXPECT_EQ(s.Positions(m1), 1);
  }
}

TEST(Actions, ADeleteThatFailsLeavesThatCommandWholeAndTheOthersGoOn) {
  Store s;
  const int32_t a = s.Simple("alpha one"), b = s.Simple("beta two"), c = s.Simple("gamma");
  const int32_t g = s.Group("holder", {b, c});
  s.db().Run("DELETE FROM Commands WHERE IdCommand = ?", c);  // deleted meanwhile by another program
  // The store refuses one part of b's deletion.
  s.db().Exec(
      "CREATE TEMP TRIGGER refuse BEFORE DELETE ON main.WordGroups WHEN OLD.IdCommand = " + std::to_string(b) +
      " BEGIN SELECT RAISE(ABORT, 'refused for the test'); END");
  const auto out = maintenance::DeleteCommands(s.db(), {a, b, c});
  EXPECT_EQ(out.deleted, (std::vector<int32_t>{a}));
  EXPECT_EQ(out.gone, (std::vector<int32_t>{c}));
  ASSERT_EQ(out.failed.size(), 1u);
  EXPECT_EQ(out.failed[0].id, b);
  EXPECT_EQ(out.failed[0].text, "beta two");
  EXPECT_NE(out.failed[0].reason.find("refused for the test"), std::string::npos);
  // b is whole: its row, its positions and its membership.
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{b, g}));
  EXPECT_EQ(s.Positions(b), 2);
  EXPECT_TRUE(s.Links().count({g, b}));
  const std::string report = maintenance::DescribeDeleteProblems(out.failed);
  EXPECT_NE(report.find("\"beta two\""), std::string::npos) << report;
  EXPECT_TRUE(maintenance::DescribeDeleteProblems({}).empty());
}
