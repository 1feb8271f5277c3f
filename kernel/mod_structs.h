// The state that Kernel's forms share for the whole run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "store/database.h"

namespace kernel {

struct ModStructs {
  std::wstring programFolder;  // without a trailing backslash
  std::unique_ptr<store::Database> db;

  std::string commandLine;  // without a leading "M=" or "P="
  bool startedWithCommandLine = false;
  bool commandLineIsProgram = false;
  // Started by Maintenance's Alter ("M="): the editor shows the row as stored.
  bool alterFromCommandLine = false;
  int32_t currentCommandId = 0;
  bool themeOn = false;
  bool keyboardAnimationOn = false;
  std::string systemFolder;  // without a trailing backslash
  bool viewShortcuts = true;
  bool viewScheduledTimes = true;
  int beepFrequency = 0;
  int beepDuration = 0;
  bool wizardWantsShortcut = false;
  bool wizardWantsSchedule = false;
  bool wizardParametrize = false;
  std::string wizardFolder;
  bool wizardFolderGiven = false;
  std::string lastFilePattern;
  bool parameterDialogUsed = false;
  std::string lastFolder;
  bool singleTaskDialog = false;

  // Kernel lives as long as one of its forms: each form counts itself in
  // and out; the last one out ends the message loop when quitWithLastForm.
  int openForms = 0;
  bool quitWithLastForm = true;
  void FormOpened() { ++openForms; }
  void FormClosed();
};

// The one instance of the running program.
ModStructs& modStructs();

// Opens the store beside the program again and only then lets the old
// connection go, so that a failure keeps the connection there was. Throws
// store::Error.
void ReopenDatabase(ModStructs& state);

// Shows a store failure (or any other that leaves Kernel unable to work)
// and ends the program.
[[noreturn]] void EndWithError(std::string_view message);

}  // namespace kernel
