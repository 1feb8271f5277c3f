#include "common/win32/reload_requests.h"

namespace common {

namespace {

// The second direct child of `parent` with class `cls`, in window order.
HWND SecondChild(HWND parent, const wchar_t* cls) {
  HWND first = FindWindowExW(parent, nullptr, cls, nullptr);
  return first ? FindWindowExW(parent, first, cls, nullptr) : nullptr;
}

bool PostF5KeyUp(const wchar_t* title) {
  HWND window = FindWindowW(kFormClass, title);
  return window && PostMessageW(window, WM_KEYUP, VK_F5, 0);
}

}  // namespace

HWND FindKernelCommandsTree() {
  HWND kernel = FindWindowW(kFormClass, kKernelTitle);
  if (!kernel) return nullptr;
  HWND frame = SecondChild(kernel, L"ThunderRT6Frame");
  return frame ? SecondChild(frame, L"TreeView20WndClass") : nullptr;
}

bool AskKernelToReload() {
  HWND tree = FindKernelCommandsTree();
  return tree && PostMessageW(tree, WM_KEYDOWN, VK_F5, 0);
}

int AskMaintenanceToReload() {
  int asked = 0;
  if (PostF5KeyUp(kMaintenanceTitle)) ++asked;
  if (PostF5KeyUp(kBatchEditionTitle)) ++asked;
  return asked;
}

}  // namespace common
