#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/core/command_tree.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using testsupport::TempStore;

TEST(NodeLabel, DecorationsFollowTheTwoViewSwitches) {
  auto date = [](std::string_view d) {
    std::string out("[");
    out.append(d.substr(0, 10)).append("]");
    return out;
  };
  const std::optional<std::string> k = "K", none, empty = "", first = "2030-03-07 08:05:00";
  struct Case {
    bool shortcuts, times;
    std::optional<std::string> shortcut, firstDate;
    const char* label;
  } cases[] = {
      {true, true, k, first, "mail <Ctrl-Shift K> <at [2030-03-07]>"},
      {true, false, k, first, "mail <Ctrl-Shift K>"},
      {false, true, k, first, "mail <at [2030-03-07]>"},
      {false, false, k, first, "mail"},
      {true, true, empty, none, "mail"},
      {true, true, none, first, "mail <at [2030-03-07]>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(kernel::NodeLabel("mail", c.shortcut, c.firstDate, {c.shortcuts, c.times, date}), c.label);
}

TEST(CommandTree, SimpleAndGroupCommandsWithTheirMembersInOrder) {
  TempStore t;
  int64_t mail = t.AddCommand("mail"), notes = t.AddCommand("notes");
  int64_t work = t.AddCommand("work", 1);
  int64_t prospect = t.AddCommand("prospect", 2), module = t.AddCommand("Orvane Maintenance", 4, 2);
  int64_t outer = t.AddCommand("all", 1);
  for (auto [head, member] : std::vector<std::pair<int64_t, int64_t>>{
           {work, notes}, {work, prospect}, {work, mail}, {outer, work}, {outer, 999}, {mail, notes}})
    t.db().Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", head, member);
  t.db().Run("UPDATE Commands SET shortcut = 'K', firstdate = '2030-01-02 03:04:00' WHERE IdCommand = ?", work);

  auto tree = kernel::LoadCommandTree(t.db(), {true, false, nullptr});
  std::vector<std::string> labels;
  for (const auto& c : tree.commands()) labels.push_back(c.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"all", "mail", "notes", "work <Ctrl-Shift K>"}));
  ASSERT_NE(tree.Find(work), nullptr);
  EXPECT_EQ(tree.Find(work)->text, "work") << "the bare text is kept beside the label";
  EXPECT_EQ(tree.Find(work)->type, 1);
  EXPECT_EQ(tree.Find(prospect), nullptr);
  EXPECT_EQ(tree.Find(module), nullptr);
  EXPECT_EQ(tree.MembersOf(work), (std::vector<int64_t>{notes, mail})) << "a prospect member gets no node";
  EXPECT_EQ(tree.MembersOf(outer), (std::vector<int64_t>{work})) << "a link to a deleted command is hidden";
  EXPECT_TRUE(tree.MembersOf(mail).empty()) << "only groups have members";
}
