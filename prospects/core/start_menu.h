// "Add Start-menu programs": the Start menu's shortcuts that lead to a
// program become prospects (type 2, "Times captured" 0), so that a new user
// has commands to activate before Sentrix has seen anything run. What is
// left out: shortcuts to documents, folders and missing files, uninstallers,
// Orvane's own programs, and programs that a command or a prospect (shown
// or hidden) already refers to; so running it again adds nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Database;
}

namespace prospects {

// One shortcut as the shell resolved it.
struct StartMenuShortcut {
  std::string name;       // the shortcut's file name without ".lnk"
  std::string target;     // the path it leads to, expanded; "" when it names none
  std::string arguments;  // its command line arguments, as stored
  bool targetFound = false;  // the target is a file that exists
};

// A shortcut that removes a program: its name says "uninstall", or its
// target is an uninstaller ("unins000.exe", "uninstall.exe") or the
// installer service (msiexec.exe), whatever its arguments.
bool IsUninstaller(const StartMenuShortcut& shortcut);

struct CleanedName {
  std::string name;  // as the shortcut has it
  std::string text;  // the command text made of it
};

struct StartMenuOutcome {
  std::vector<int32_t> added;        // the new prospects' ids, in the order added
  std::vector<CleanedName> cleaned;  // added with a text the rule had to clean
  std::vector<std::string> refused;  // names that give no command text, or one another command has
  int known = 0;                     // programs a command or a prospect already refers to
  int noProgram = 0;                 // shortcuts to documents, folders, missing files and uninstallers
  int ownPrograms = 0;               // Orvane's own programs
};

// Adds the programs of these shortcuts as prospects, in one transaction.
// Each program is added once: of several shortcuts to it, one without
// arguments goes first, then the name first in order. The command text is
// the name cleaned by the one command-text rule, in the prospects' one
// letter case (ASCII letters in lower case, as learned prospects have it);
// the arguments, if any, become a text parameter. `installFolder` is where
// Orvane's programs are.
StartMenuOutcome AddStartMenuPrograms(const store::Database& db, std::vector<StartMenuShortcut> shortcuts,
                                      std::string_view installFolder);

// The closing message for the user.
std::string DescribeStartMenuOutcome(const StartMenuOutcome& outcome);

}  // namespace prospects
