// A program for the harness's own test: a second thread loads comctl32,
// whose DllMain makes a display device context, while the main thread makes
// its first window call. Like every test program it links process_setup.cpp;
// without that, Wine 8 deadlocks here in about one start in three.
#include <windows.h>

#include "common/win32/handles.h"

namespace {

DWORD WINAPI LoadControls(void*) { return LoadLibraryW(L"comctl32.dll") ? 0 : 1; }

}  // namespace

int main() {
  const common::Handle thread(CreateThread(nullptr, 0, LoadControls, nullptr, 0, nullptr));
  if (!thread) return 2;
  GetDesktopWindow();
  WaitForSingleObject(thread.get(), INFINITE);
  DWORD code = 3;
  GetExitCodeThread(thread.get(), &code);
  return static_cast<int>(code);
}
