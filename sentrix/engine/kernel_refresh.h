// Asks a running Kernel to reload its commands tree: an F5 key-down sent to
// the tree that common::FindKernelCommandsTree finds.
#pragma once

#include <windows.h>

namespace sentrix {

// Sends the F5 key-down; a hung Kernel is given up on after `timeoutMs`.
// True when a tree was found and the message delivered.
bool RefreshKernel(UINT timeoutMs = 5000);

}  // namespace sentrix
