// Maintenance's start: one window per user (a second start brings the
// first forward), the store opened once with its last-run summary, the
// window and its message loop.
#pragma once

#include <windows.h>

namespace maintenance {

// Brings a running Maintenance forward (its batch editor, when that is
// open); false when none runs.
bool BringRunningWindowForward();

int StartUp(HINSTANCE instance);

}  // namespace maintenance
