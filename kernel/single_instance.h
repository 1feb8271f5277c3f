// One editor window in use: a plain start that finds a running editor
// brings it forward and ends.
#pragma once

#include "common/win32/handles.h"

namespace kernel {

// Marks this process as a running Kernel for as long as it lives.
class InstanceMark {
 public:
  InstanceMark();
  InstanceMark(const InstanceMark&) = delete;
  InstanceMark& operator=(const InstanceMark&) = delete;
  // Another Kernel was running when this one started.
  bool OthersRunning() const { return othersRunning_; }

 private:
  common::Handle mutex_;
  bool othersRunning_ = false;
};

// Finds the editor window ("ThunderRT6FormDC", "Orvane Kernel"); when it is
// visible or minimized, brings it forward and returns true. A hidden one
// (or none) gives false: this start goes on as an instance of its own.
bool BringRunningEditorForward();

}  // namespace kernel
