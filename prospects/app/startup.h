// Prospects' start: one window per user, the store opened, the window
// shown and its messages run until it closes.
#pragma once

#include <windows.h>

namespace prospects {

// The program's whole run; returns its exit code.
int StartUp(HINSTANCE instance);

}  // namespace prospects
