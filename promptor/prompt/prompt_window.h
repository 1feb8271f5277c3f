// The prompt window "Orvane Prompt": started without arguments, Promptor
// shows it and runs the command the user types or picks.
#pragma once

#include <windows.h>

#include "promptor/prompt/prompt_controller.h"

namespace store {
class Database;
}

namespace promptor {

class Executor;

// Shows the prompt and handles its messages until it closes (Esc, or after
// the chosen command has run through `executor`). Returns the exit code:
// kExitCommandFailed when the chosen command could not run.
int RunPromptWindow(HINSTANCE instance, const store::Database& db, Executor& executor);

namespace prompt {

// Child window ids of the prompt window.
enum ControlId : int {
  kCommandBoxId = 101,
  kCommandListId,
  kRunButtonId,
  kWordListId,
  kTipBoxId,
  kStatusBarId,
  kKeysLabelId,
};

// The same with any way of running a command. `db` may be null: the prompt
// then offers and runs nothing. What escapes `run` is shown as an
// unexpected failure, and the prompt still ends.
int RunPromptWindow(HINSTANCE instance, const store::Database* db, RunCommand run);

}  // namespace prompt
}  // namespace promptor
