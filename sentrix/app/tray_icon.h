// Sentrix's icon in the notification area: one icon, id 0, tip "Orvane",
// idle or busy. Each call loads its icon and destroys it right after.
//
// The calls go to the shell, which answers them synchronously; a shell
// that hangs would hold up whoever calls. So a thread of the icon's own
// makes them, in order, and the main thread (which serves the keyboard
// hook) never waits on the shell except, with a deadline, at shutdown.
#pragma once

#include <windows.h>

#include <memory>

namespace sentrix {

// The callback message of the icon (also the drop bar's command number;
// the two never meet).
inline constexpr UINT kTrayCallbackMessage = 0xFFFB;

class TrayIcon {
 public:
  TrayIcon(HWND window, HINSTANCE instance);
  // Lets the calls still queued run; waits for them up to the deadline.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void Add();  // with the idle icon
  void ShowIdle();
  void ShowBusy();
  // Deletes the icon and waits, at most `deadlineMs`, until it is gone.
  bool Remove(DWORD deadlineMs = 3000);
  // Waits, at most `deadlineMs`, until every call made so far is done.
  bool Flush(DWORD deadlineMs);

 private:
  struct Queue;
  void Request(DWORD message, int iconResource);

  std::shared_ptr<Queue> queue_;
};

}  // namespace sentrix
