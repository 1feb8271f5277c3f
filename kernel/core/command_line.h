// What Kernel's command line asks for, and the small text rules that decide it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kernel {

inline constexpr std::string_view kMaintenanceTitle = "Orvane Maintenance";
inline constexpr std::string_view kProspectsTitle = "Orvane Prospects";
inline constexpr std::string_view kSchedulePrefix = "Schedule-";

enum class StartTarget {
  CommandsEditor,    // empty: the editor with the commands tree
  EditCommand,       // a number, or "M=" / "P=" and a number: the simple-command editor
  InvalidCharacter,  // an apostrophe in a longer text: refused, Kernel ends
  ScheduleModule,    // a module title: the schedule editor on the module's command
  ScheduleCommand,   // "Schedule-" and an id: the schedule editor on that command
  ResourceWizard,    // anything else: a resource path for the wizard
};

struct StartRequest {
  StartTarget target = StartTarget::CommandsEditor;
  std::string commandLine;  // without a leading "M=" or "P="
  bool startedWithCommandLine = false;
  bool commandLineIsProgram = false;
  // "M=": Maintenance's Alter, which shows the command as stored.
  bool alter = false;
  // EditCommand, ScheduleCommand: the command's id; 0 (no command) when the
  // number does not fit an id.
  int32_t commandId = 0;
};

// The decision of Kernel's start-up for its command line (the argument text).
StartRequest ClassifyCommandLine(std::string_view commandLine);

// False for texts of 0 or 1 characters; otherwise true exactly when the text
// holds an apostrophe.
bool HasInvalidCharacter(std::string_view text);
// True when the text holds no asterisk.
bool HasNoWildcard(std::string_view text);
// A decimal whole number with blanks around it allowed and an optional sign.
bool IsNumber(std::string_view text);
// The module program a title stands for: programFolder + "\Maintenance.exe"
// or + "\Prospects.exe"; "" for any other text. The comparison is exact.
std::string ModuleProgramPath(std::string_view commandLine, std::string_view programFolder);
// The path that the module's command row keeps: ModuleProgramPath in lower
// case. Only ASCII letters are folded, the store's own rule: a file system
// folds them back whatever the name, whereas full Unicode lowering can turn
// a name into another one (U+0130 into "i"), and the row still compares
// equal to the path as the system spells it.
std::string ModuleCommandPath(std::string_view commandLine, std::string_view programFolder);

}  // namespace kernel
