// Kernel's resource wizards for the files dropped on the drop bar: Kernel
// is started, shown, with each dropped file's command line in turn, one
// wizard at a time; the next starts once the Kernel before it has ended (or
// failed to start). The starts run on a worker, so the service window's
// thread never waits for a process to come up; a message-only window of
// the queue's own hears of them and watches the open Kernel.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

class DropWizards {
 public:
  // `kernel` gives Kernel's full path, asked at each start.
  explicit DropWizards(std::function<std::wstring()> kernel);
  // End().
  ~DropWizards();
  DropWizards(const DropWizards&) = delete;
  DropWizards& operator=(const DropWizards&) = delete;

  // Queues the wizards of one drop, in order; the first starts at once when
  // no wizard is open or on its way. Nothing once ended.
  void Queue(const std::vector<std::wstring>& commandLines);
  // Wizards waiting for their turn, the one open or starting not counted.
  size_t waiting() const { return waiting_.size(); }
  // Sentrix is closing: those waiting are dropped, the open Kernel is no
  // longer watched and a start under way starts nothing after it.
  void End();

 private:
  class Port;
  void StartNext();
  void OnStarted(HANDLE process);
  void OnWatchTick();

  std::function<std::wstring()> kernel_;
  std::unique_ptr<Port> port_;
  std::deque<std::wstring> waiting_;
  common::Handle open_;  // the Kernel of the wizard open now
  bool starting_ = false;
  bool ended_ = false;
  common::Worker starter_{kWorkerIdleEnd};
};

}  // namespace sentrix
