// Helpers of the drop bar's end-to-end tests and benchmark: the real
// sentrix.exe in a test install with the drop bar's option, the mouse
// driven through SendInput, a drag of files by the shell's drag and drop
// from a window of this process, and a WM_DROPFILES block written into the
// bar's process.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/harness/wine_harness.h"

namespace droptest {

using namespace std::chrono_literals;

// The open drop bar (class and title), visible, or null.
HWND FindBar();

// sentrix.exe started from a fresh install whose kernel.exe is the probe
// (or the real Kernel), with DragDrop as given, no sound and no Quick
// Tips. Ended the way Remover ends it.
class DropSentrix {
 public:
  explicit DropSentrix(bool dragDrop, bool realKernel = false);
  ~DropSentrix();
  DropSentrix(const DropSentrix&) = delete;
  DropSentrix& operator=(const DropSentrix&) = delete;

  // Its window is up and its start-up done (hooks in place).
  bool Started() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  const harness::Process& process() const { return process_; }
  harness::TestInstall& install() { return install_; }
  // One tick of the drop watch (timer 14), handled before this returns.
  void Tick() const;
  // Posts "start Kernel" (32776) and waits for the probe to record that
  // start: everything posted to the window before has been handled.
  bool Sentinel(const harness::Probe& probe) const;

 private:
  harness::TestInstall install_;
  harness::Process process_;
  HWND window_ = nullptr;
};

// The left button and the pointer, through SendInput; the button goes up
// when this goes.
class Mouse {
 public:
  Mouse() = default;
  ~Mouse();
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;

  // Where the drags start, and where the bar's right edge comes.
  static POINT Start();
  static void MoveTo(POINT p);
  // Pointer to Start(), left button down.
  void Press();
  // Relative moves down, on past the bottom edge.
  void Push();
  // Press (when not pressed), push and wait for the bar; null when none came.
  HWND PushAgainstTheBottom(std::chrono::milliseconds deadline = 10s);
  // Up, away from the bar.
  void Release();
  // Up where the pointer is.
  void ReleaseHere();
  bool pressed() const { return pressed_; }

 private:
  bool pressed_ = false;
};

struct DragResult {
  HWND bar = nullptr;
  RECT barRect{};
  DWORD barProcess = 0;
  bool barTopmost = false;
  bool barHadForeground = false;
  POINT pressedAt{};
  HRESULT result = E_FAIL;
  DWORD effect = 0;
  // Moments (QueryPerformanceCounter) of the release over the bar.
  LARGE_INTEGER released{};
};
// A drag of `files` from a window of this process, pushed against the
// bottom edge until the bar opens, then onto the bar and released there,
// by OLE's DoDragDrop.
DragResult DragFilesOntoTheBar(const std::vector<std::wstring>& files);

// A DROPFILES block with the paths, written into the bar's process and
// posted to it as WM_DROPFILES.
bool PostDropFiles(HWND bar, const std::vector<std::wstring>& files);

}  // namespace droptest
