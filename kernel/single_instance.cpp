#include "kernel/single_instance.h"

#include <windows.h>

#include "kernel/bring_to_front.h"
#include "kernel/window_classes.h"

namespace kernel {

InstanceMark::InstanceMark() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\Orvane Kernel running")) {
  othersRunning_ = mutex_ && GetLastError() == ERROR_ALREADY_EXISTS;
}

bool BringRunningEditorForward() {
  HWND editor = FindWindowW(kFormClass, kKernelTitle);
  if (!editor) return false;
  LONG_PTR style = GetWindowLongPtrW(editor, GWL_STYLE);
  if (!(style & (WS_VISIBLE | WS_MINIMIZE))) return false;
  BringForward(editor);
  return true;
}

}  // namespace kernel
