// Remover's steps against the system: stopping Sentrix, and opening an
// uninstaller.
#pragma once

#include <windows.h>

#include <chrono>

#include "remover/core/uninstall_plan.h"

namespace remover {

struct StopDeadlines {
  // How long Sentrix's window may take to handle WM_DESTROY.
  std::chrono::milliseconds answer{10000};
  // How long its process may then take to end.
  std::chrono::milliseconds end{20000};
};

enum class StopResult {
  kNotRunning,  // no window of class "sentrix"
  kEnded,       // it answered and its process ended
  kNoAnswer,    // the window did not answer in time (hung)
  kStillRunning,  // it answered but the process had not ended by the deadline
};

// Sends WM_DESTROY to the top-level window of class "sentrix" and waits, up
// to the deadlines, for its process to end, so that no installed file is
// still in use when the uninstallers start.
StopResult StopSentrix(const StopDeadlines& deadlines = {});

// Opens the program with the shell's "open" verb, shown normally, the
// desktop window as owner. A failure is not reported.
void Open(const Launch& launch);

}  // namespace remover
