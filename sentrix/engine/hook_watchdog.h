// Tells when Windows has taken a low-level hook away. Windows removes a hook
// whose callback misses its time limit, and hooks can be lost across lock,
// sleep and session changes, without telling the owner. The witness is the
// system's last-input time: input that is a whole watchdog period old and
// that no hook saw means a hook is gone. Keyboard input only reaches the
// keyboard hook and mouse input only the mouse hook, so "no hook saw it"
// catches the loss of either.
#pragma once

#include <cstdint>

namespace sentrix {

class HookWatchdog {
 public:
  // Slack between the system's last-input time and the event time the hook
  // noted (the same clock; the slack covers timer granularity).
  static constexpr uint32_t kToleranceMs = 32;

  // After the hooks were (re)installed: input before `lastInput` is not
  // theirs to have seen.
  void Rearm(uint32_t lastInput);

  // One watchdog period: `lastInput` is the system's last-input tick now,
  // `lastHookEvent` the newest tick at which a hook callback ran. True when
  // the input noted at the previous check has still not been seen by any
  // hook. Tick counts wrap; comparisons are modular.
  bool Check(uint32_t lastInput, uint32_t lastHookEvent);

 private:
  static bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

  bool armed_ = false;
  uint32_t baseline_ = 0;
  uint32_t previousInput_ = 0;
};

}  // namespace sentrix
