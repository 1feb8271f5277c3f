// What the commands tree shows: every simple and group command with its
// decorated label, and each group's members in their stored order. Read in
// two queries, so that loading stays proportional to the store.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace store {
class Database;
}

namespace kernel {

struct LabelOptions {
  bool viewShortcuts = true;
  bool viewScheduledTimes = true;
  // The store's date text ("YYYY-MM-DD HH:MM:SS") as the user reads dates.
  std::function<std::string(std::string_view)> formatDate;
};

// The command text, then " <Ctrl-Shift K>" for a shortcut and " <at DATE>"
// for a first date, each when its view switch is on.
std::string NodeLabel(std::string_view text, const std::optional<std::string>& shortcut,
                      const std::optional<std::string>& firstDate, const LabelOptions& options);

struct TreeCommand {
  int64_t id = 0;
  int type = 0;       // 0 simple, 1 group
  std::string text;   // the bare command text
  std::string label;  // as the tree shows it
};

class CommandTree {
 public:
  // The top-level commands, ordered by text.
  const std::vector<TreeCommand>& commands() const { return commands_; }
  const TreeCommand* Find(int64_t id) const;
  // A group's members that the tree shows (simple commands and groups), in
  // the order they were linked; empty for any other id.
  const std::vector<int64_t>& MembersOf(int64_t group) const;

  friend CommandTree LoadCommandTree(const store::Database& db, const LabelOptions& options);

 private:
  std::vector<TreeCommand> commands_;
  std::unordered_map<int64_t, size_t> index_;
  std::unordered_map<int64_t, std::vector<int64_t>> members_;
};

CommandTree LoadCommandTree(const store::Database& db, const LabelOptions& options);

}  // namespace kernel
