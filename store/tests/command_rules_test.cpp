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
