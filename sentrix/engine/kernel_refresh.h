// Asks a running Kernel to reload its commands tree: an F5 key-down sent to
// the second tree view inside Kernel's second frame.
#pragma once

#include <windows.h>

namespace sentrix {

// The commands tree of the window titled "Orvane Kernel", or null when there
// is none or the window has another shape.
HWND FindKernelCommandsTree();

// Sends the F5 key-down; a hung Kernel is given up on after `timeoutMs`.
// True when a tree was found and the message delivered.
bool RefreshKernel(UINT timeoutMs = 5000);

}  // namespace sentrix
