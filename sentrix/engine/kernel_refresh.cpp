#include "sentrix/engine/kernel_refresh.h"

namespace sentrix {

namespace {

// The second direct child of `parent` with class `cls`.
HWND SecondChild(HWND parent, const wchar_t* cls) {
  HWND first = FindWindowExW(parent, nullptr, cls, nullptr);
  return first ? FindWindowExW(parent, first, cls, nullptr) : nullptr;
}

}  // namespace

HWND FindKernelCommandsTree() {
  HWND kernel = FindWindowW(nullptr, L"Orvane Kernel");
  if (!kernel) return nullptr;
  HWND frame = SecondChild(kernel, L"ThunderRT6Frame");
  if (!frame) return nullptr;
  return SecondChild(frame, L"TreeView20WndClass");
}

bool RefreshKernel(UINT timeoutMs) {
  HWND tree = FindKernelCommandsTree();
  if (!tree) return false;
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(tree, WM_KEYDOWN, VK_F5, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeoutMs, &result) != 0;
}

}  // namespace sentrix
