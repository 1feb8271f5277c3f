#include "kernel/core/command_tree.h"

#include "store/codes.h"
#include "store/database.h"

namespace kernel {

std::string NodeLabel(std::string_view text, const std::optional<std::string>& shortcut,
                      const std::optional<std::string>& firstDate, const LabelOptions& options) {
  std::string label(text);
  if (options.viewShortcuts && shortcut && !shortcut->empty()) label += " <Ctrl-Shift " + *shortcut + ">";
  if (options.viewScheduledTimes && firstDate)
    label += " <at " + (options.formatDate ? options.formatDate(*firstDate) : *firstDate) + ">";
  return label;
}

const TreeCommand* CommandTree::Find(int64_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &commands_[it->second];
}

const std::vector<int64_t>& CommandTree::MembersOf(int64_t group) const {
  static const std::vector<int64_t> none;
  auto it = members_.find(group);
  return it == members_.end() ? none : it->second;
}

CommandTree LoadCommandTree(const store::Database& db, const LabelOptions& options) {
  CommandTree tree;
  auto rows = db.Prepare(
      "SELECT IdCommand, type, userCommand, shortcut, firstdate FROM Commands WHERE type IN (0,1) "
      "ORDER BY userCommand, IdCommand");
  while (rows.Step()) {
    TreeCommand c;
    c.id = rows.Int64(0);
    c.type = rows.Int(1);
    c.text = rows.Text(2);
    c.label = NodeLabel(c.text, rows.OptText(3), rows.OptText(4), options);
    tree.index_.emplace(c.id, tree.commands_.size());
    tree.commands_.push_back(std::move(c));
  }
  auto links = db.Prepare(
      "SELECT cg.IdCommandHead, cg.IdCommandLinked FROM CommandGroups cg "
      "JOIN Commands h ON h.IdCommand = cg.IdCommandHead AND h.type = 1 "
      "JOIN Commands c ON c.IdCommand = cg.IdCommandLinked AND c.type IN (0,1) ORDER BY cg.rowid");
  while (links.Step()) tree.members_[links.Int64(0)].push_back(links.Int64(1));
  return tree;
}

}  // namespace kernel
