#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/command_rules.h"
#include "store/database.h"
#include "store/word_index.h"
#include "tests/support/temp_store.h"

using testsupport::TempStore;

namespace {

using Link = std::pair<int64_t, int64_t>;  // (head, member)

struct Store {
  TempStore t;
  store::Database& db() { return t.db(); }

  int64_t Simple(const std::string& text) {
    int64_t id = t.AddCommand(text);
    store::IndexCommandWords(db(), text);
    return id;
  }
  int64_t Group(const std::string& text, std::initializer_list<int64_t> members) {
    const int64_t id = t.AddGroup(text, members);
    store::IndexCommandWords(db(), text);
    return id;
  }
  void Join(int64_t head, int64_t member) {
    db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", head, member);
  }
  std::set<int64_t> Commands() { return t.CommandIds(); }
  std::set<Link> Links() { return t.GroupLinks(); }
  std::set<int64_t> Indexed() {
    std::set<int64_t> ids;
    auto s = db().Prepare("SELECT DISTINCT IdCommand FROM WordGroups");
    while (s.Step()) ids.insert(s.Int64(0));
    return ids;
  }
  int64_t Words() { return *db().QueryInt("SELECT count(*) FROM Words"); }
};

}  // namespace

TEST(DeleteCommand, TheOnlyMemberDeletedAtTopLevelTakesItsGroupAlong) {
  Store s;
  int64_t mail = s.Simple("read mail"), notes = s.Simple("notes");
  s.Group("work", {mail});
  int64_t words = s.Words();

  store::DeleteCommand(s.db(), mail);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{notes}));
  EXPECT_TRUE(s.Links().empty());
  EXPECT_EQ(s.Indexed(), (std::set<int64_t>{notes})) << "the word positions of both went";
  EXPECT_EQ(s.Words(), words) << "the dictionary only grows";
}

TEST(DeleteCommand, OneOfTwoMembersRemovedUnderItsGroupLeavesOnlyThatLink) {
  Store s;
  int64_t mail = s.Simple("mail"), notes = s.Simple("notes");
  int64_t work = s.Group("work", {mail, notes});

  store::RemoveFromGroup(s.db(), mail, work);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail, notes, work}));
  EXPECT_EQ(s.Links(), (std::set<Link>{{work, notes}}));
  EXPECT_EQ(s.Indexed(), (std::set<int64_t>{mail, notes, work}));
}

TEST(DeleteCommand, AGroupDeletedAtTopLevelTakesItsLinksAndKeepsItsMembers) {
  Store s;
  int64_t mail = s.Simple("mail"), notes = s.Simple("notes");
  int64_t work = s.Group("work", {mail, notes});
  int64_t other = s.Group("other", {mail, notes});

  store::DeleteCommand(s.db(), work);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail, notes, other}));
  EXPECT_EQ(s.Links(), (std::set<Link>{{other, mail}, {other, notes}}));
  EXPECT_EQ(s.Indexed(), (std::set<int64_t>{mail, notes, other}));
}

TEST(DeleteCommand, ACommandLeavesEveryGroupThatHeldIt) {
  Store s;
  int64_t mail = s.Simple("mail"), notes = s.Simple("notes");
  s.Group("alone", {mail});
  int64_t pair = s.Group("pair", {mail, notes});

  store::DeleteCommand(s.db(), mail);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{notes, pair})) << "the group it emptied went, the other stayed";
  EXPECT_EQ(s.Links(), (std::set<Link>{{pair, notes}}));
}

TEST(DeleteCommand, EmptiedGroupsGoUpTheChainAndAGroupAboveWithOtherMembersStays) {
  Store s;
  int64_t x = s.Simple("x"), y = s.Simple("y");
  int64_t inner = s.Group("inner", {x});
  int64_t middle = s.Group("middle", {inner});
  int64_t top = s.Group("top", {middle, y});

  store::DeleteCommand(s.db(), x);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{y, top}));
  EXPECT_EQ(s.Links(), (std::set<Link>{{top, y}}));
}

TEST(DeleteCommand, TheOnlyMemberRemovedUnderItsGroupEmptiesTheGroupButStays) {
  Store s;
  int64_t mail = s.Simple("mail");
  int64_t work = s.Group("work", {mail});
  int64_t top = s.Group("top", {work, mail});

  store::RemoveFromGroup(s.db(), mail, work);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail, top}));
  EXPECT_EQ(s.Links(), (std::set<Link>{{top, mail}}));
}

TEST(DeleteCommand, AMembershipOfADeletedCommandDoesNotKeepAGroupAlive) {
  Store s;
  int64_t mail = s.Simple("mail");
  int64_t work = s.Group("work", {mail});
  s.Join(work, 999);  // a row left by a command deleted long ago

  store::DeleteCommand(s.db(), mail);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{}));
  EXPECT_TRUE(s.Links().empty());
}

TEST(DeleteCommand, GroupsThatHoldEachOtherEndTheWalk) {
  Store s;
  int64_t keep = s.Simple("keep");
  int64_t a = s.Group("a", {});
  int64_t b = s.Group("b", {a});
  s.Join(a, b);  // a holds b, b holds a

  store::RemoveFromGroup(s.db(), b, a);

  EXPECT_EQ(s.Commands(), (std::set<int64_t>{keep})) << "a was emptied, and so then was b";
  EXPECT_TRUE(s.Links().empty());

  int64_t x = s.Simple("x");
  int64_t self = s.Group("self", {x});
  s.Join(self, self);
  store::DeleteCommand(s.db(), x);
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{keep, self})) << "a group that holds itself is not empty";
}

TEST(DeleteCommand, AFailureLeavesEverythingAsItWas) {
  Store s;
  int64_t mail = s.Simple("mail"), notes = s.Simple("notes");
  int64_t work = s.Group("work", {mail, notes});
  s.db().Exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON CommandGroups BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto commands = s.Commands();
  auto links = s.Links();
  auto indexed = s.Indexed();

  EXPECT_THROW(store::DeleteCommand(s.db(), mail), store::Error);
  EXPECT_THROW(store::RemoveFromGroup(s.db(), mail, work), store::Error);

  EXPECT_EQ(s.Commands(), commands);
  EXPECT_EQ(s.Links(), links);
  EXPECT_EQ(s.Indexed(), indexed);
  EXPECT_FALSE(s.db().InTransaction());
}

TEST(DeleteCommand, InsideACallersTransactionItIsAPartOfIt) {
  Store s;
  int64_t mail = s.Simple("mail");
  {
    store::Transaction tx(s.db());
    store::DeleteCommand(s.db(), mail);
    EXPECT_TRUE(s.Commands().empty());
  }  // rolled back
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail}));
}

// --- Undo of the last deletion -----------------------------------------------

namespace {

// Every row of a table with its row id, as text, in row-id order.
std::vector<std::string> Dump(store::Database& db, const std::string& table) {
  std::vector<std::string> rows;
  auto s = db.Prepare("SELECT rowid, * FROM " + table + " ORDER BY rowid");
  while (s.Step()) {
    std::string row;
    for (int c = 0; c < s.ColumnCount(); ++c) row += (s.IsNull(c) ? std::string("<null>") : s.Text(c)) + "|";
    rows.push_back(row);
  }
  return rows;
}

struct Snapshot {
  std::vector<std::string> commands, links, positions, words;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(store::Database& db) {
  return {Dump(db, "Commands"), Dump(db, "CommandGroups"), Dump(db, "WordGroups"), Dump(db, "Words")};
}

// A store with a bit of everything: shortcuts, schedules, parameters, groups
// within groups, a command in two groups.
struct Filled : Store {
  int64_t mail, notes, web, work, top;
  Filled() {
    mail = Simple("read mail");
    notes = Simple("take notes");
    web = Simple("open web");
    db().Run("UPDATE Commands SET shortcut = 'M', firstdate = '2031-01-02 03:04:00', lastdate = '2031-02-01 00:00:00', "
             "interval = 60, typeParameter = 2, parameter = '\"c:\\a.txt\"' WHERE IdCommand = ?",
             mail);
    work = Group("work", {web, mail, notes});
    top = Group("top", {work, mail});
    db().Run("UPDATE Commands SET shortcut = 'W1' WHERE IdCommand = ?", work);
  }
};

}  // namespace

TEST(UndoDelete, EveryDeletionRuleIsPutBackRowForRow) {
  struct Case {
    const char* what;
    bool fromGroup;  // RemoveFromGroup(member, group) instead of DeleteCommand(member)
    int64_t Filled::*member;
    int64_t Filled::*group;
  } cases[] = {
      {"a command in two groups", false, &Filled::mail, nullptr},
      {"a group inside a group", false, &Filled::work, nullptr},
      {"the group at the top", false, &Filled::top, nullptr},
      {"one membership", true, &Filled::notes, &Filled::work},
      {"a membership that empties nothing", true, &Filled::mail, &Filled::top},
  };
  for (const Case& c : cases) {
    Filled s;
    const Snapshot before = Take(s.db());
    const store::RemovedRows removed = c.fromGroup ? store::RemoveFromGroup(s.db(), s.*c.member, s.*c.group)
                                                   : store::DeleteCommand(s.db(), s.*c.member);
    ASSERT_FALSE(removed.empty()) << c.what;
    ASSERT_NE(Take(s.db()), before) << c.what;

    const store::RestoreOutcome out = store::RestoreRemoved(s.db(), removed);

    EXPECT_TRUE(out.restored()) << c.what << ": " << out.message;
    EXPECT_EQ(Take(s.db()), before) << c.what << ": same ids, columns, memberships in their order, word graph";
    EXPECT_FALSE(s.db().InTransaction());
  }
}

TEST(UndoDelete, AnEmptiedGroupComesBackWithItsMembersInTheirOrder) {
  Store s;
  int64_t a = s.Simple("a"), b = s.Simple("b"), c = s.Simple("c");
  int64_t solo = s.Group("solo", {b});
  int64_t abc = s.Group("abc", {a, b, c});
  const Snapshot before = Take(s.db());

  store::RemovedRows removed = store::DeleteCommand(s.db(), b);
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{a, c, abc})) << "solo went with its only member";
  ASSERT_TRUE(store::RestoreRemoved(s.db(), removed).restored());

  EXPECT_EQ(Take(s.db()), before);
  auto order = s.db().Prepare("SELECT IdCommandLinked FROM CommandGroups WHERE IdCommandHead = ? ORDER BY rowid");
  order.Bind(abc);
  std::vector<int64_t> members;
  while (order.Step()) members.push_back(order.Int64(0));
  EXPECT_EQ(members, (std::vector<int64_t>{a, b, c})) << "b runs second again";
  EXPECT_TRUE(s.db().QueryInt("SELECT 1 FROM CommandGroups WHERE IdCommandHead = ? AND IdCommandLinked = ?", solo, b));
}

TEST(UndoDelete, SeveralDeletionsOfOneActionGoBackTogether) {
  Filled s;
  const Snapshot before = Take(s.db());
  store::RemovedRows all = store::DeleteCommand(s.db(), s.notes);
  all.Append(store::DeleteCommand(s.db(), s.top));
  all.Append(store::DeleteCommand(s.db(), s.top));  // gone already: adds nothing
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{s.mail, s.web, s.work}));

  ASSERT_TRUE(store::RestoreRemoved(s.db(), all).restored());
  EXPECT_EQ(Take(s.db()), before);
}

TEST(UndoDelete, ATextOrShortcutTakenSinceRefusesAndChangesNothing) {
  struct Case {
    const char* what;
    const char* sql;  // what another program did after the deletion
    store::RestoreStatus status;
    const char* message;
  } cases[] = {
      {"same text, other letter case", "INSERT INTO Commands (type, typeMainObject, userCommand) VALUES (0, 3, 'READ Mail')",
       store::RestoreStatus::kTextTaken, "The command 'read mail' cannot be put back: another command has its text now."},
      {"its shortcut", "UPDATE Commands SET shortcut = 'M' WHERE userCommand = 'open web'",
       store::RestoreStatus::kShortcutTaken,
       "The command 'read mail' cannot be put back: another command has its shortcut <Ctrl-Shift M> now."},
      {"a group's shortcut", "UPDATE Commands SET shortcut = 'W1' WHERE userCommand = 'open web'",
       store::RestoreStatus::kShortcutTaken,
       "The command 'work' cannot be put back: another command has its shortcut <Ctrl-Shift W1> now."},
  };
  for (const Case& c : cases) {
    Filled s;
    store::RemovedRows removed = store::DeleteCommand(s.db(), s.mail);
    removed.Append(store::DeleteCommand(s.db(), s.work));
    s.db().Exec(c.sql);
    const Snapshot after = Take(s.db());

    const store::RestoreOutcome out = store::RestoreRemoved(s.db(), removed);

    EXPECT_EQ(out.status, c.status) << c.what;
    EXPECT_EQ(out.message, c.message) << c.what;
    EXPECT_EQ(Take(s.db()), after) << c.what << ": nothing put back";
    EXPECT_FALSE(s.db().InTransaction());
  }
}

TEST(UndoDelete, AnIdInUseAgainRefusesAndNothingToUndoSaysSo) {
  Store s;
  int64_t mail = s.Simple("mail");
  store::RemovedRows removed = store::DeleteCommand(s.db(), mail);
  s.db().Run("INSERT INTO Commands (IdCommand, type, typeMainObject, userCommand) VALUES (?, 0, 3, 'other')", mail);
  EXPECT_EQ(store::RestoreRemoved(s.db(), removed).status, store::RestoreStatus::kIdTaken);
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail}));

  const store::RestoreOutcome none = store::RestoreRemoved(s.db(), store::RemovedRows{});
  EXPECT_EQ(none.status, store::RestoreStatus::kNothing);
  EXPECT_EQ(none.message, "There is no deletion to undo.");
  EXPECT_TRUE(store::DeleteCommand(s.db(), 12345).empty()) << "a command that is not there removes nothing";
}

TEST(UndoDelete, AMembershipOfAGroupDeletedSinceIsLeftOut) {
  Store s;
  int64_t mail = s.Simple("mail"), notes = s.Simple("notes");
  int64_t work = s.Group("work", {mail, notes});
  store::RemovedRows removed = store::DeleteCommand(s.db(), mail);
  store::DeleteCommand(s.db(), work);  // another program's deletion

  ASSERT_TRUE(store::RestoreRemoved(s.db(), removed).restored());
  EXPECT_EQ(s.Commands(), (std::set<int64_t>{mail, notes}));
  EXPECT_TRUE(s.Links().empty()) << "no membership of a group that is not there";
  EXPECT_EQ(s.Indexed(), (std::set<int64_t>{mail, notes}));
}

TEST(UndoDelete, AFailedRestoreWritesNothing) {
  Filled s;
  store::RemovedRows removed = store::DeleteCommand(s.db(), s.mail);
  s.db().Exec("CREATE TRIGGER refuse BEFORE INSERT ON CommandGroups BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Snapshot after = Take(s.db());
  EXPECT_THROW(store::RestoreRemoved(s.db(), removed), store::Error);
  EXPECT_EQ(Take(s.db()), after);
  EXPECT_FALSE(s.db().InTransaction());
}
