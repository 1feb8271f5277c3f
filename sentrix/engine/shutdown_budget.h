// How Sentrix's threads come and go. Its workers keep no thread while they
// have nothing to do (a resident program's threads cost a stack each), and
// its shutdown has one time budget that every wait of it shares, shorter
// than the wait of Remover (10 s for the answer to WM_DESTROY, 20 s for the
// process's end), so that an uninstall never finds Sentrix still running.
#pragma once

#include <chrono>

namespace sentrix {

// A worker's thread ends after this long without a job.
inline constexpr std::chrono::milliseconds kWorkerIdleEnd{1000};

// The whole shutdown: from WM_DESTROY to the process's end.
inline constexpr std::chrono::milliseconds kShutdownBudget{6000};

// The process's one shutdown clock. Begin() starts it (later calls keep the
// first start); Left() is the part of the budget not yet spent, the whole
// budget before Begin(), never below zero. Any thread may call both.
class ShutdownBudget {
 public:
  static void Begin();
  static std::chrono::milliseconds Left();
  // Back to not begun (for tests that shut down more than once in a process).
  static void Reset();
};

}  // namespace sentrix
