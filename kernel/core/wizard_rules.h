// The resource wizard's rules: what Kernel's command line names, how its
// Parametrize box starts, registering the command (a new one, or an
// existing one updated once the user agrees), and the dialogs that follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Database;
}

namespace kernel {

inline constexpr std::string_view kMessageRegisterError = "error registering command";

// The resource the command line names.
struct WizardResource {
  // What the command will open: for a program the text before the first
  // ";", otherwise the whole command line (a document keeps its quotes).
  std::string path;
  // A program's text after the first ";" (the focused window's title).
  std::string extraText;
  bool isProgram = false;   // the command line names an .exe
  std::string programName;  // a program's file name, upper-cased; "" otherwise
};
WizardResource WizardResourceOf(std::string_view commandLine);

// Commands.typeMainObject of the command: Application for a program, File
// for anything else (a folder too).
int MainObjectKindOf(const WizardResource& resource);

// How the Parametrize box starts.
struct ParametrizeBox {
  bool enabled = false;
  bool ticked = false;
  bool operator==(const ParametrizeBox&) const = default;
};
// Explorer and Internet Explorer always take a parameter: ticked, and the
// user cannot change it. A program the editor has seen taking files (in
// Apps) starts ticked, another program unticked; anything else cannot have
// a parameter here.
ParametrizeBox ParametrizeBoxFor(const WizardResource& resource, bool listedInApps);
// Whether Apps lists the program (its upper-cased file name).
bool ProgramListedInApps(const store::Database& db, std::string_view programName);
// Explorer's window title is the folder it shows: the editor's folder
// chooser starts there. Nothing for any other resource.
std::optional<std::string> WizardFolderFor(const WizardResource& resource);

enum class WizardStep {
  Registered,  // inserted or updated; `id` is the command
  AskUpdate,   // a command has the text: `id` is it, `message` the question
  Refused,     // `message` says why; nothing was written
};
struct WizardRegistration {
  WizardStep step = WizardStep::Refused;
  int64_t id = 0;
  std::string message;
};

// "Command already exists. Update command 'x' ?", asked in a box with this title.
std::string UpdateQuestion(std::string_view text);
inline constexpr const wchar_t* kUpdateBoxTitle = L"Update ?";
// Why a module's command (the schedule of Maintenance or Prospects) is not
// taken over.
std::string ModuleCommandRefusal(std::string_view text);

// OK of the wizard. The text (blanks trimmed) is checked as the simple
// editor checks it. Then, in one transaction: the command with that text
// is looked up and, when there is none, the command is inserted (type 0,
// the path lower-cased, no parameter) and its words indexed. A text that a
// command already has asks the update question, except a module's, which
// is refused. A store error reaches the caller.
WizardRegistration RegisterWizardCommand(const store::Database& db, const WizardResource& resource,
                                         std::string_view typed);

// Yes to the update question, in one transaction: the command that now has
// the text becomes a simple command for the resource with no parameter; a
// prospect's usage score gives way to interval 0 and a group loses its
// members. Its words are indexed, so that the prompt offers it. A module's
// command is refused; when the text has gone meanwhile, the command is
// inserted as by RegisterWizardCommand.
WizardRegistration UpdateWizardCommand(const store::Database& db, const WizardResource& resource,
                                       std::string_view typed);

enum class FollowUp {
  SimpleEditor,    // the editor on the command, to attach a parameter
  ShortcutDialog,  // modal
  ScheduleEditor,  // modeless; Kernel ends when it closes
};
// The windows that follow a registration, in order; Kernel ends after the
// last, or at once when there is none. The editor comes first and the
// others follow when it closes.
std::vector<FollowUp> FollowUpsOf(bool parametrize, bool shortcut, bool schedule);

}  // namespace kernel
