#include "sentrix/engine/hook_watchdog.h"

namespace sentrix {

void HookWatchdog::Rearm(uint32_t lastInput) {
  armed_ = true;
  baseline_ = lastInput;
  previousInput_ = lastInput;
}

bool HookWatchdog::Check(uint32_t lastInput, uint32_t lastHookEvent) {
  if (!armed_) return false;
  // Judge the input seen one period ago, not the latest: the hooks have had
  // a whole period to be called for it.
  const uint32_t judged = previousInput_;
  previousInput_ = lastInput;
  if (!After(judged, baseline_)) return false;
  return After(judged, lastHookEvent + kToleranceMs);
}

}  // namespace sentrix
