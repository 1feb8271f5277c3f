// Sentrix's icon in the notification area: one icon, id 0, tip "Orvane",
// idle or busy. Each call loads its icon and destroys it right after.
#pragma once

#include <windows.h>

namespace sentrix {

// The callback message of the icon (also the drop bar's command number;
// the two never meet).
inline constexpr UINT kTrayCallbackMessage = 0xFFFB;

class TrayIcon {
 public:
  TrayIcon(HWND window, HINSTANCE instance) : window_(window), instance_(instance) {}

  bool Add();  // with the idle icon
  bool ShowIdle();
  bool ShowBusy();
  bool Remove();

 private:
  bool Notify(DWORD message, int iconResource);

  HWND window_;
  HINSTANCE instance_;
};

}  // namespace sentrix
