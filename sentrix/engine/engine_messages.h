// The engine's private window messages. The hooks post them to the service
// window; the dispatch worker posts the "done" ones back. All sit in one
// block above WM_APP so they never meet the window's own messages.
#pragma once

#include <windows.h>

namespace sentrix {

enum EngineMessage : UINT {
  kEngineMessageFirst = WM_APP + 0x240,
  kMsgKeyDown = kEngineMessageFirst,  // wParam: virtual-key code of a WM_KEYDOWN
  kMsgKeyUp,                          // wParam: virtual-key code of a WM_KEYUP
  kMsgWheel,                          // wParam: the mouse-data word of a WM_MOUSEWHEEL
  kMsgLeftButtonUp,                   // the left mouse button went up
  kMsgRunDone,                        // a queued run finished; wParam: RunKind
  kMsgSampleDone,                     // a usage sample's program paths are ready
  kEngineMessageLast = kMsgSampleDone,
};

inline constexpr bool IsEngineMessage(UINT message) {
  return message >= kEngineMessageFirst && message <= kEngineMessageLast;
}

// The engine's own timers on the service window. The hook watchdog comes to
// the window procedure, which forwards it; the look-up retry timer has a
// timer procedure of its own and never reaches the window procedure. Both
// ids are the engine's: the window uses neither.
inline constexpr UINT_PTR kWatchdogTimerId = 21;
inline constexpr UINT kWatchdogPeriodMs = 2000;
inline constexpr UINT_PTR kLookupRetryTimerId = 22;

// The scheduler's tick (the service window's timer 11). Each tick gathers
// what is due up to now and has not run, so a late tick skips nothing.
inline constexpr UINT kSchedulerPeriodMs = 5000;

}  // namespace sentrix
