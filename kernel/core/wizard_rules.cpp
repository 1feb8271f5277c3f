#include "kernel/core/wizard_rules.h"

#include "common/program_path.h"
#include "common/text_rules.h"
#include "kernel/core/command_editing.h"
#include "kernel/core/command_line.h"
#include "store/codes.h"
#include "store/database.h"
#include "store/word_index.h"

namespace kernel {

namespace {

struct Holder {
  int64_t id;
  int type;
};

// The command that has the text (compared without regard to letter case).
std::optional<Holder> CommandWithText(const store::Database& db, std::string_view text) {
  auto s = db.Prepare("SELECT IdCommand, type FROM Commands WHERE userCommand = ? ORDER BY IdCommand LIMIT 1");
  s.Bind(text);
  if (!s.Step()) return std::nullopt;
  return Holder{s.Int64(0), s.Int(1)};
}

WizardRegistration Refused(std::string message) { return {WizardStep::Refused, 0, std::move(message)}; }

// The text as the command keeps it, or why it cannot be one.
std::optional<std::string> CheckedText(std::string_view typed, std::string& problem) {
  const std::string_view text = common::TrimBlanks(typed);
  if (std::string_view p = CommandTextProblem(text, kMessageNeedText); !p.empty()) {
    problem = std::string(p);
    return std::nullopt;
  }
  return std::string(text);
}

int64_t Insert(const store::Database& db, const WizardResource& resource, const std::string& text) {
  db.Run("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
         "VALUES (?, ?, ?, NULL, NULL, ?)",
         static_cast<int>(store::kSimpleCommand), MainObjectKindOf(resource), common::AsciiLowered(resource.path),
         text);
  const int64_t id = db.LastInsertId();
  store::IndexCommandWords(db, id);
  return id;
}

}  // namespace

WizardResource WizardResourceOf(std::string_view commandLine) {
  WizardResource r;
  r.isProgram = common::NamesProgram(commandLine);
  if (!r.isProgram) {
    r.path = std::string(commandLine);
    return r;
  }
  const size_t semicolon = commandLine.find(';');
  r.path = std::string(commandLine.substr(0, semicolon));
  if (semicolon != std::string_view::npos) r.extraText = std::string(commandLine.substr(semicolon + 1));
  r.programName = common::AsciiUppered(FileNameOfPath(r.path));
  return r;
}

int MainObjectKindOf(const WizardResource& resource) {
  return resource.isProgram ? store::kApplication : store::kFile;
}

ParametrizeBox ParametrizeBoxFor(const WizardResource& resource, bool listedInApps) {
  if (!resource.isProgram) return {false, false};
  if (resource.programName == "EXPLORER.EXE" || resource.programName == "IEXPLORE.EXE") return {false, true};
  return {true, listedInApps};
}

bool ProgramListedInApps(const store::Database& db, std::string_view programName) {
  if (programName.empty()) return false;
  return db.QueryInt("SELECT IdApp FROM Apps WHERE appName = ? LIMIT 1", programName).has_value();
}

std::optional<std::string> WizardFolderFor(const WizardResource& resource) {
  if (resource.programName != "EXPLORER.EXE") return std::nullopt;
  return resource.extraText;
}

std::string UpdateQuestion(std::string_view text) {
  return "Command already exists. Update command '" + std::string(text) + "' ?";
}

std::string ModuleCommandRefusal(std::string_view text) {
  return "The command '" + std::string(text) +
         "' schedules an Orvane module and cannot be changed here. Please change the command name";
}

WizardRegistration RegisterWizardCommand(const store::Database& db, const WizardResource& resource,
                                         std::string_view typed) {
  std::string problem;
  const std::optional<std::string> text = CheckedText(typed, problem);
  if (!text) return Refused(problem);
  // Several wizards may register at once: the look-up and the insert hold
  // the write lock together, so that no text is stored twice.
  store::Transaction tx(db);
  if (const std::optional<Holder> holder = CommandWithText(db, *text)) {
    if (holder->type == store::kModuleCommand) return Refused(ModuleCommandRefusal(*text));
    return {WizardStep::AskUpdate, holder->id, UpdateQuestion(*text)};
  }
  const int64_t id = Insert(db, resource, *text);
  tx.Commit();
  return {WizardStep::Registered, id, {}};
}

WizardRegistration UpdateWizardCommand(const store::Database& db, const WizardResource& resource,
                                       std::string_view typed) {
  std::string problem;
  const std::optional<std::string> text = CheckedText(typed, problem);
  if (!text) return Refused(problem);
  store::Transaction tx(db);
  const std::optional<Holder> holder = CommandWithText(db, *text);
  if (!holder) {
    // Deleted while the question was open: the user still wants the text
    // for this resource.
    const int64_t id = Insert(db, resource, *text);
    tx.Commit();
    return {WizardStep::Registered, id, {}};
  }
  if (holder->type == store::kModuleCommand) return Refused(ModuleCommandRefusal(*text));
  // The right-hand sides read the row as it was: a prospect's score goes,
  // a scheduled command keeps its interval.
  db.Run("UPDATE Commands SET type = ?, typeMainObject = ?, mainObject = ?, typeParameter = NULL, parameter = NULL, "
         "userCommand = ?, interval = CASE WHEN type IN (?, ?) THEN 0 ELSE interval END WHERE IdCommand = ?",
         static_cast<int>(store::kSimpleCommand), MainObjectKindOf(resource), common::AsciiLowered(resource.path),
         *text, static_cast<int>(store::kProspect), static_cast<int>(store::kHiddenProspect), holder->id);
  // A group that becomes a simple command keeps no members.
  if (holder->type == store::kGroupCommand) db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ?", holder->id);
  // Also for a command that had the text: its letter case may differ now,
  // and a prospect's words were never indexed.
  store::IndexCommandWords(db, holder->id);
  tx.Commit();
  return {WizardStep::Registered, holder->id, {}};
}

std::vector<FollowUp> FollowUpsOf(bool parametrize, bool shortcut, bool schedule) {
  std::vector<FollowUp> steps;
  if (parametrize) steps.push_back(FollowUp::SimpleEditor);
  if (shortcut) steps.push_back(FollowUp::ShortcutDialog);
  if (schedule) steps.push_back(FollowUp::ScheduleEditor);
  return steps;
}

}  // namespace kernel
