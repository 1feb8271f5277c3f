#include "sentrix/engine/kernel_refresh.h"

#include "common/win32/reload_requests.h"

namespace sentrix {

bool RefreshKernel(UINT timeoutMs) {
  HWND tree = common::FindKernelCommandsTree();
  if (!tree) return false;
  // Sent, not posted, so the worker knows it arrived; never held up by a hung Kernel.
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(tree, WM_KEYDOWN, VK_F5, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeoutMs, &result) != 0;
}

}  // namespace sentrix
