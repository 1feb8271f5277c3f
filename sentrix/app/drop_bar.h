// The desktop drop bar: while the user drags with the left button and
// pushes the pointer against the bottom edge of the screen (the option
// DragDrop on), a small topmost bar opens beside the pointer, above the
// taskbar. Files dropped on it, by the shell's drag and drop or by a plain
// WM_DROPFILES, each start one Kernel resource wizard. The bar closes
// shortly after the button goes up, or four seconds after it opened.
//
// Everything here runs on the service window's thread, which owns the
// bar and opens and closes it; only the closer's short wait for the drop
// runs on a worker, and it just posts the bar its close. The bar never
// takes the foreground, and there is never a second one.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "common/worker.h"
#include "sentrix/app/drop_wizards.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

inline constexpr const wchar_t* kDropBarClass = L"OrvaneDropBar";
// Never shown (the bar has no caption): for the programs and tests that
// look for it.
inline constexpr const wchar_t* kDropBarTitle = L"Orvane Drop Bar";
// WM_COMMAND ids: the service window's "open the bar", the bar's "close".
inline constexpr UINT kOpenDropBarCommand = 65531;
inline constexpr UINT kCloseDropBarCommand = 65530;
inline constexpr UINT kDropWatchPeriodMs = 300;
inline constexpr UINT kDropBarStayMs = 4000;
inline constexpr DWORD kDropWaitMs = 300;

class DropBar {
 public:
  // What the bar needs from the engine.
  struct Services {
    std::function<POINT()> cursor;          // the mouse hook's last position
    std::function<bool()> leftButtonDown;   // as the mouse hook saw it
    std::function<void()> forgetLeftButton;
    // Kernel's full path, for the dropped files' wizards.
    std::function<std::wstring()> kernel;
  };

  DropBar(HINSTANCE instance, HWND owner, Services services);
  ~DropBar();
  DropBar(const DropBar&) = delete;
  DropBar& operator=(const DropBar&) = delete;

  // Timer 14's tick: with DragDrop on, the left button down, the pointer
  // pushed against the bottom of its monitor and no bar open, "ready" is
  // cleared and WM_COMMAND 65531 posted to the owner.
  void OnWatchTick(bool dragDropOn);
  // WM_COMMAND 65531: opens the bar, unless one is open. "Ready" comes back
  // when it is gone again, or at once when it cannot open.
  void Open();
  // The left button went up: the closer waits for the drop (the event
  // "ZADERIDUVEVERORORUZAZ", at most kDropWaitMs) and closes the bar.
  void OnLeftButtonUp();
  // Shutdown: the bar goes at once, nothing waits any more, and the
  // wizards still waiting for their turn are dropped.
  void End();

  // The dropped files' wizards, one at a time.
  const DropWizards& wizards() const { return wizards_; }

  // The open bar, or null.
  HWND bar() const;
  bool ready() const { return ready_; }

 private:
  class Window;
  class Target;
  friend class Window;
  friend class Target;

  void StartCloser();
  void Dropped(const std::vector<std::wstring>& paths);
  void Closed();

  HINSTANCE instance_;
  HWND owner_;
  Services services_;
  bool ready_ = true;
  bool ended_ = false;
  bool ole_ = false;  // OLE is initialised on this thread
  std::unique_ptr<Window> window_;
  DropWizards wizards_;
  common::Handle dropEvent_;
  // Last: its thread ends before the event it waits on is closed.
  common::Worker closer_{kWorkerIdleEnd};
};

// The paths an HDROP holds, each read whole whatever its length.
std::vector<std::wstring> DroppedPaths(HDROP drop);

}  // namespace sentrix
