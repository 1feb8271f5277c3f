#include "sentrix/app/tray_icon.h"

#include <shellapi.h>

#include "sentrix/app/resource.h"

namespace sentrix {

bool TrayIcon::Add() { return Notify(NIM_ADD, IDI_IDLE); }
bool TrayIcon::ShowIdle() { return Notify(NIM_MODIFY, IDI_IDLE); }
bool TrayIcon::ShowBusy() { return Notify(NIM_MODIFY, IDI_BUSY); }
bool TrayIcon::Remove() { return Notify(NIM_DELETE, 0); }

bool TrayIcon::Notify(DWORD message, int iconResource) {
  // The first version of the record: the fields below are all it has.
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = window_;
  data.uID = 0;
  HICON icon = nullptr;
  if (message != NIM_DELETE) {
    icon = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(iconResource), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayCallbackMessage;
    data.hIcon = icon;
    lstrcpynW(data.szTip, L"Orvane", 64);
  }
  const bool done = Shell_NotifyIconW(message, &data) != FALSE;
  if (icon) DestroyIcon(icon);
  return done;
}

}  // namespace sentrix
