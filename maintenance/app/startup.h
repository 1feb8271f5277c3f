// Maintenance's start: one window per user (a second start brings the
// first forward), the store opened (the Log's summary built in the background when it lacks
// it), the
// window and its message loop.
#pragma once

#include <windows.h>

namespace maintenance {

// The program's whole run; returns its exit code.
int StartUp(HINSTANCE instance);

}  // namespace maintenance
