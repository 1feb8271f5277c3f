// StartUp: Kernel's start, before any window - the shared switches, the one
// editor window, the store, and the command line's choice of window.
#pragma once

namespace kernel {

// Runs Kernel; the process's exit code.
int StartUp();

}  // namespace kernel
