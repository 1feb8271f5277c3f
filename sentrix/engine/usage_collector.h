// The usage collector: every four minutes a sample of the programs that own
// top-level windows is taken off the window's thread and counted; every
// thirty minutes the counts are handed to the store as prospects. A report
// the store refuses is kept and tried again on the scheduler's ticks.
#pragma once

#include <windows.h>

#include "sentrix/engine/command_list.h"
#include "sentrix/engine/engine.h"
#include "sentrix/engine/usage_sampler.h"

namespace sentrix {

class UsageCollector {
 public:
  UsageCollector(HWND window, Host& host) : host_(host), sampler_(window) {}

  void OnSampleTick() { sampler_.Start(); }
  // kMsgSampleDone: the sample's programs are counted.
  void OnSampleDone();
  void OnFlushTick();
  // The reports a flush could not hand over, tried again.
  void RetryUnreported();

  const CommandList& programs() const { return programs_; }

 private:
  CommandList::Report ReportToStore();

  Host& host_;
  CommandList programs_;
  UsageSampler sampler_;
};

}  // namespace sentrix
