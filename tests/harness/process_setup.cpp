// Linked into every Wine test program as an object of its own, so that it
// runs whichever main the program has.
//
// Wine 8 does user32's once-per-process set-up (the built-in window classes,
// then the display driver) in the first call that needs it, under a
// one-time lock, and calls back into the DLL loader from there. A test that
// opens a window on a thread of its own while its main thread polls makes
// two such first calls at once; when the window's thread is inside
// comctl32's DllMain (the loader lock held) the two threads wait for each
// other for ever. Done here, on the main thread before main and before any
// test thread exists, that set-up can no longer meet a DllMain.
#include <windows.h>

namespace {

struct ProcessSetUp {
  ProcessSetUp() {
    GetDesktopWindow();
    if (HDC screen = GetDC(nullptr)) ReleaseDC(nullptr, screen);
  }
};

const ProcessSetUp setUp;

}  // namespace
