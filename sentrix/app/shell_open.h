// Opens documents and addresses with the shell's default verb. The shell
// may take its time (or wait on another program), so the opens run on a
// worker of their own and Sentrix's main thread never waits for them.
#pragma once

#include <chrono>
#include <string>

#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

class ShellOpener {
 public:
  ShellOpener() = default;
  // Stop(), for an opener that was not stopped.
  ~ShellOpener();
  ShellOpener(const ShellOpener&) = delete;
  ShellOpener& operator=(const ShellOpener&) = delete;

  // Queues the open. False once stopped. A file of this machine (the help)
  // that is missing or that no program opens is said in a message box on
  // the opener's worker; a failure to open a web address is not reported.
  bool Open(const std::wstring& target);
  // Waits until every open asked for so far has returned (for tests).
  bool WaitIdle(std::chrono::milliseconds deadline) const { return worker_.WaitIdle(deadline); }

  // Shutdown: opens not yet begun are dropped; one that hangs in the shell
  // is left to end with the process after `deadline` (by default what is
  // left of the shutdown's budget).
  bool Stop(std::chrono::milliseconds deadline);
  bool Stop() { return Stop(ShutdownBudget::Left()); }

 private:
  common::Worker worker_{kWorkerIdleEnd};
};

}  // namespace sentrix
