#include "maintenance/core/actions.h"

#include <unordered_set>

#include "store/command_rules.h"
#include "store/database.h"

namespace maintenance {

namespace {

const std::string kTwelveBlanks(12, ' ');

}  // namespace

std::vector<int32_t> InDisplayOrder(const std::vector<int32_t>& chosen, const std::vector<int32_t>& shown) {
  std::unordered_set<int32_t> wanted(chosen.begin(), chosen.end());
  std::vector<int32_t> ordered;
  ordered.reserve(chosen.size());
  for (int32_t id : shown)
    if (wanted.erase(id)) ordered.push_back(id);
  return ordered;
}

AlterPlan PlanAlter(const std::vector<int32_t>& ids, const std::unordered_map<int32_t, int>& types) {
  AlterPlan plan;
  bool group = false;
  for (int32_t id : ids) {
    auto it = types.find(id);
    if (it == types.end()) continue;
    if (it->second == kSimpleCommand) plan.simple.push_back(id);
    else if (it->second == kGroupCommand) group = true;
  }
  plan.onlyGroups = plan.simple.empty() && group;
  return plan;
}

std::optional<std::string> CommandTextOf(const store::Database& db, int32_t id) {
  return db.QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", static_cast<int64_t>(id));
}

std::string PromptorArguments(int32_t id) { return kTwelveBlanks + std::to_string(id); }
std::string KernelAlterArguments(int32_t id) { return kTwelveBlanks + "M=" + std::to_string(id); }
std::string KernelScheduleArguments(int32_t id) { return kTwelveBlanks + "Schedule-" + std::to_string(id); }

std::string ScheduleEditorTitle(std::string_view text) {
  std::string title("Editing scheduled time for \"");
  title.append(text).append("\"");
  return title;
}

DeleteOutcome DeleteCommands(const store::Database& db, const std::vector<int32_t>& ids) {
  DeleteOutcome out;
  for (int32_t id : ids) {
    std::optional<std::string> text;
    try {
      text = CommandTextOf(db, id);
      if (!text) {
        out.gone.push_back(id);
        continue;
      }
      out.removed.Append(store::DeleteCommand(db, id));
      out.deleted.push_back(id);
    } catch (const store::Error& e) {
      out.failed.push_back({id, text.value_or(""), e.what()});
    }
  }
  return out;
}

std::string DescribeDeleteProblems(const std::vector<DeleteProblem>& problems) {
  if (problems.empty()) return {};
  std::string text(problems.size() == 1 ? "This command was not deleted:" : "These commands were not deleted:");
  for (const DeleteProblem& p : problems) {
    text.append("\n- ");
    if (p.text.empty()) text.append("the command with id ").append(std::to_string(p.id));
    else text.append("\"").append(p.text).append("\"");
    text.append(": ").append(p.reason);
  }
  text.append("\nNothing of it was changed; try again in a moment.");
  return text;
}

}  // namespace maintenance
