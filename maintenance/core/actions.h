// What the five buttons do with the selected commands, apart from the
// windows: the rows taken in display order, Alter's choice of simple
// commands, the command lines of Kernel and Promptor, the title of the
// schedule editor that Schedule waits for, and deletion by the rules that
// Kernel deletes with (store/command_rules.h), one transaction per command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store/command_rules.h"

namespace store {
class Database;
}

namespace maintenance {

inline constexpr int kSimpleCommand = 0;
inline constexpr int kGroupCommand = 1;

// The ids among `chosen` that are still shown, in the order `shown` lists
// them (the grid's order), each once.
std::vector<int32_t> InDisplayOrder(const std::vector<int32_t>& chosen, const std::vector<int32_t>& shown);

struct AlterPlan {
  std::vector<int32_t> simple;  // one Kernel each, in the order given
  // No simple command among the rows, and a group among them: "Command
  // group can not be parametrized".
  bool onlyGroups = false;
};
// Groups are left out; so are the other kinds (prospects, module
// commands), which Kernel's simple editor does not edit.
AlterPlan PlanAlter(const std::vector<int32_t>& ids, const std::unordered_map<int32_t, int>& types);

// The command text of an id, when the command is still there.
std::optional<std::string> CommandTextOf(const store::Database& db, int32_t id);

// The argument texts, behind twelve blanks where the program name would be.
std::string PromptorArguments(int32_t id);          // run it
std::string KernelAlterArguments(int32_t id);       // "M=" + id: edit it
std::string KernelScheduleArguments(int32_t id);    // "Schedule-" + id

// The caption of Kernel's schedule editor for a command text.
std::string ScheduleEditorTitle(std::string_view text);

struct DeleteProblem {
  int32_t id = 0;
  std::string text;
  std::string reason;  // the store's message
};
struct DeleteOutcome {
  std::vector<int32_t> deleted;  // in the order given
  std::vector<int32_t> gone;     // deleted meanwhile by another program
  std::vector<DeleteProblem> failed;  // rolled back, left whole
  store::RemovedRows removed;         // what went, for an undo
};
// Each command by the one deletion routine, in its own transaction: a
// failure leaves that command whole and the others go on.
DeleteOutcome DeleteCommands(const store::Database& db, const std::vector<int32_t>& ids);

// The report of the commands that could not be deleted; empty when none.
std::string DescribeDeleteProblems(const std::vector<DeleteProblem>& problems);

}  // namespace maintenance
