#include "sentrix/app/tray_icon.h"

#include <shellapi.h>

#include <chrono>

#include "common/win32/handles.h"
#include "sentrix/app/core/store_trouble.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

// The record of Windows 2000 and later: long tips and balloons. Every
// later shell, and Wine's, takes it; the first version of the record
// could carry neither.
constexpr DWORD kRecordSize = NOTIFYICONDATAW_V2_SIZE;
constexpr UINT kBalloonTimeoutMs = 10000;

std::chrono::milliseconds Ms(DWORD ms) { return std::chrono::milliseconds(ms); }

}  // namespace

TrayIcon::TrayIcon(HWND window, HINSTANCE instance, NotifyFunction notify)
    : window_(window), instance_(instance), notify_(notify), tip_(L"Orvane") {}

TrayIcon::~TrayIcon() { worker_.Stop(common::Worker::Queued::kFinish, ShutdownBudget::Left()); }

void TrayIcon::Add() {
  added_ = true;
  Request({NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP, IDI_IDLE, tip_, L""});
}
void TrayIcon::ShowIdle() { Request({NIM_MODIFY, NIF_MESSAGE | NIF_ICON | NIF_TIP, IDI_IDLE, tip_, L""}); }
void TrayIcon::ShowBusy() { Request({NIM_MODIFY, NIF_MESSAGE | NIF_ICON | NIF_TIP, IDI_BUSY, tip_, L""}); }

void TrayIcon::SetTip(const std::wstring& tip) {
  tip_ = tip.substr(0, kTipRoom);
  if (added_) Request({NIM_MODIFY, NIF_TIP, 0, tip_, L""});
}

void TrayIcon::ShowBalloon(const std::wstring& text, Sign sign) {
  Request({NIM_MODIFY, NIF_INFO, 0, L"", text, sign == Sign::kWarning ? DWORD{NIIF_WARNING} : DWORD{NIIF_INFO}});
}

bool TrayIcon::Remove() { return Remove(static_cast<DWORD>(ShutdownBudget::Left().count())); }

bool TrayIcon::Remove(DWORD deadlineMs) {
  added_ = false;
  Request({NIM_DELETE, 0, 0, L"", L""});
  return Flush(deadlineMs);
}

bool TrayIcon::Flush(DWORD deadlineMs) const { return worker_.WaitIdle(Ms(deadlineMs)); }

void TrayIcon::Request(Call call) {
  // The job holds copies only: past the shutdown deadline it may outlive the icon.
  worker_.Post([notify = notify_, window = window_, instance = instance_, call = std::move(call)] {
    Notify(notify, window, instance, call);
  });
}

void TrayIcon::Notify(NotifyFunction notify, HWND window, HINSTANCE instance, const Call& call) {
  NOTIFYICONDATAW data{};
  data.cbSize = kRecordSize;
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = call.flags;
  common::Icon icon;
  if (call.flags & NIF_ICON) {
    icon.reset(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(call.icon), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0)));
    data.hIcon = icon.get();
  }
  if (call.flags & NIF_MESSAGE) data.uCallbackMessage = kTrayCallbackMessage;
  if (call.flags & NIF_TIP) lstrcpynW(data.szTip, call.tip.c_str(), ARRAYSIZE(data.szTip));
  if (call.flags & NIF_INFO) {
    lstrcpynW(data.szInfo, call.balloon.c_str(), ARRAYSIZE(data.szInfo));
    lstrcpynW(data.szInfoTitle, L"Orvane", ARRAYSIZE(data.szInfoTitle));
    data.uTimeout = kBalloonTimeoutMs;
    data.dwInfoFlags = call.balloonSign;
  }
  notify(call.message, &data);  // failures are not reported
}

}  // namespace sentrix
