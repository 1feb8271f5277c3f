// Sentrix's icon in the notification area: one icon, id 0, idle or busy,
// with a tip ("Orvane", or what is wrong) and now and then a balloon. Each
// call loads its icon and destroys it right after.
//
// The calls go to the shell, which answers them synchronously; a shell
// that hangs would hold up whoever calls. So a worker of the icon's own
// makes them, in order, and the main thread (which serves the keyboard
// hook) never waits on the shell except, with a deadline, at shutdown.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "common/worker.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

// The callback message of the icon (also the drop bar's command number;
// the two never meet).
inline constexpr UINT kTrayCallbackMessage = 0xFFFB;


class TrayIcon {
 public:
  // The shell's call; tests pass one that also records what was asked.
  using NotifyFunction = BOOL(WINAPI*)(DWORD message, PNOTIFYICONDATAW data);

  TrayIcon(HWND window, HINSTANCE instance, NotifyFunction notify = &Shell_NotifyIconW);
  // Lets the calls still queued run; waits for them within the shutdown's budget.
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  void Add();  // with the idle icon and the current tip
  void ShowIdle();
  void ShowBusy();
  // Changes the tip (shown at once when the icon is there); every later
  // call keeps it. The shell shows up to 127 characters.
  void SetTip(const std::wstring& tip);
  const std::wstring& tip() const { return tip_; }
  enum class Sign { kWarning, kInformation };
  // A balloon over the icon, titled "Orvane", with a warning sign unless
  // told otherwise.
  void ShowBalloon(const std::wstring& text, Sign sign = Sign::kWarning);
  // Deletes the icon and waits, at most `deadlineMs` (by default what is
  // left of the shutdown's budget), until it is gone.
  bool Remove(DWORD deadlineMs);
  bool Remove();
  // Waits, at most `deadlineMs`, until every call made so far is done.
  bool Flush(DWORD deadlineMs) const;

 private:
  struct Call {
    DWORD message;
    UINT flags;
    int icon;  // resource number, 0 for none
    std::wstring tip;
    std::wstring balloon;
    DWORD balloonSign = NIIF_WARNING;
  };
  void Request(Call call);
  static void Notify(NotifyFunction notify, HWND window, HINSTANCE instance, const Call& call);

  HWND window_;
  HINSTANCE instance_;
  NotifyFunction notify_;
  std::wstring tip_;
  bool added_ = false;
  common::Worker worker_{kWorkerIdleEnd};
};

}  // namespace sentrix
