// The commands Sentrix starts: a shortcut's and the due schedules' ids go to
// hidden Promptors, Ctrl+Shift+Insert's program to Kernel's wizard, all in
// the order asked through the dispatch worker. The tray shows the busy icon
// from the first run queued until the last has started.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sentrix/engine/dispatch_worker.h"
#include "sentrix/engine/engine.h"

namespace sentrix {

class CommandRuns {
 public:
  CommandRuns(HWND window, Host& host) : host_(host), worker_(window) {}
  CommandRuns(const CommandRuns&) = delete;
  CommandRuns& operator=(const CommandRuns&) = delete;

  // The id list a shortcut's look-up gave: the sound (or the pause) before
  // each start.
  void RunShortcut(const std::string& ids);
  // The due ids of a scheduler tick: the sound before the first start only,
  // no pause without it; Kernel is refreshed after the last.
  void RunDue(const std::vector<int32_t>& ids);
  // Kernel's resource wizard for the program of the foreground window.
  void StartWizardForForegroundWindow();
  // kMsgRunDone: the idle icon once nothing more waits.
  void OnRunDone(RunKind kind);
  // Runs not yet started are dropped; the one under way finishes.
  void DropQueued() { worker_.DropQueued(); }

 private:
  // One hidden Promptor per line, `first` sound before the first start and
  // `rest` before the others; a scheduled run refreshes Kernel after its last.
  void QueuePromptor(const std::vector<std::wstring>& lines, RunKind kind, RunJob::Sound first, RunJob::Sound rest);
  void Queue(RunJob job);

  Host& host_;
  DispatchWorker worker_;
  int busyRuns_ = 0;
};

}  // namespace sentrix
