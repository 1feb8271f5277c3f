// How a command leaves the store: the rules that Kernel's tree and
// Maintenance's grid both delete with, and the undo of the last deletion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace store {

class Database;

// Rows a deletion took out of the store, kept whole (every column and the
// row id) so that they can be put back as they were.
struct RemovedRows {
  using Value = std::variant<std::monostate, int64_t, double, std::string>;
  struct Row {
    int64_t rowid = 0;
    std::vector<std::string> columns;
    std::vector<Value> values;
  };
  std::vector<Row> commands;   // Commands, in the order they went
  std::vector<Row> links;      // CommandGroups
  std::vector<Row> positions;  // WordGroups

  bool empty() const { return commands.empty() && links.empty(); }
  // The id of the first command removed, if any.
  std::optional<int64_t> FirstCommandId() const;
  // Adds what a later deletion of the same user action removed.
  void Append(RemovedRows&& later);
};

// The command's row, the membership rows where it is the head and its word
// positions. Its Words and Log rows stay. What went is added to `removed`
// when given.
void DeleteSimpleCommand(const Database& db, int64_t id, RemovedRows* removed = nullptr);

// Deletes a command whole: DeleteSimpleCommand, then it leaves every group
// that held it. A group left without a member is deleted by the same rule,
// so that no empty group stays behind. Lands whole or not at all. Returns
// what it removed (empty when it failed or found nothing).
RemovedRows DeleteCommand(const Database& db, int64_t id);

// Takes command `id` out of `group` only; the command itself stays. A
// group left without a member is deleted as by DeleteCommand. Lands whole
// or not at all.
RemovedRows RemoveFromGroup(const Database& db, int64_t id, int64_t group);

enum class RestoreStatus {
  kRestored,
  kNothing,        // nothing was removed
  kIdTaken,        // a command with one of the ids exists again
  kTextTaken,      // another command has one of the texts now
  kShortcutTaken,  // another command has one of the shortcuts now
};
struct RestoreOutcome {
  RestoreStatus status = RestoreStatus::kNothing;
  std::string message;  // why not, for the user; "" when restored
  bool restored() const { return status == RestoreStatus::kRestored; }
};

// Puts back what a deletion removed, in one transaction, with the same ids:
// the commands with their shortcuts and schedules, their word positions and
// their memberships (in their old order where their row ids are still
// free; a membership of a group that has gone since is left out). Refuses,
// changing nothing, when another command has since taken a text, a
// shortcut or an id. A store error reaches the caller, nothing written.
RestoreOutcome RestoreRemoved(const Database& db, const RemovedRows& removed);

}  // namespace store
