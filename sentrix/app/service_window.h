// ServiceWindow: Sentrix's hidden main window, class "sentrix", titled
// "Orvane Console". It owns the menus, the tray icon, the engine and the
// timers, dispatches the menu commands, keeps asking for a command store
// that could not be opened, and shuts Sentrix down on WM_DESTROY or at the
// end of the session.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "common/win32/window_base.h"
#include "sentrix/app/core/menu_commands.h"
#include "sentrix/app/desktop_size.h"
#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/drop_bar.h"
#include "sentrix/app/menus.h"
#include "sentrix/app/service_process.h"
#include "sentrix/app/shell_open.h"
#include "sentrix/app/tray_icon.h"
#include "sentrix/engine/engine.h"

namespace sentrix {

inline constexpr const wchar_t* kServiceClassName = L"sentrix";

// Fixed message numbers of the window (not registered ones). The key
// messages carry the virtual-key code in wParam; lParam is never read.
inline constexpr UINT kKeyDownMessage = 0xFFFF;
inline constexpr UINT kKeyUpMessage = 0xFFFC;

// The balloon that a user with no command sees once.
inline constexpr const char* kStartMenuOffer =
    "Orvane can propose your Start-menu programs as commands: open Prospects";

enum ServiceTimer : UINT_PTR {
  kSchedulerTimer = 11,
  kSampleTimer = 12,
  kProspectTimer = 13,
  kDropWatchTimer = 14,
  kQuickTipsTimer = 16,
};

// The engine's host: it shows the engine's icons and troubles in the tray.
class ServiceWindow : public common::WindowBase, public Host {
 public:
  ServiceWindow(HINSTANCE instance, ServiceProcess& process,
                TrayIcon::NotifyFunction trayNotify = &Shell_NotifyIconW);
  ~ServiceWindow() override;

  // Registers the window class "sentrix" once per process.
  static bool RegisterClass(HINSTANCE instance);
  // Creates the hidden window (its WM_CREATE runs inside this call).
  bool Create(const std::wstring& title);
  // The rest of the start-up: taskbar and desktop size, tray icon (saying
  // so when the store is not open), timers, hooks, overdue schedules moved
  // on once the store is open. False, after saying why in a message box,
  // when the engine could not be made (its hook thread did not come up).
  bool StartServices();

  const Menus& menus() const { return menus_; }
  const DesktopSize& desktopSize() const { return desktop_; }
  const TrayIcon* tray() const { return tray_.get(); }
  // The log viewer while it is open, else null.
  HWND logViewer() const { return logViewer_.dialog(); }
  // The feedback window while it is open, else null.
  HWND feedbackWindow() const { return feedback_.dialog(); }
  // The Mail settings window while it is open, else null.
  HWND mailSettingsWindow() const { return mailSettings_.dialog(); }
  bool taskbarPresent() const { return taskbarPresent_; }
  // The desktop drop bar (made with the engine in StartServices).
  const DropBar* dropBar() const { return dropBar_.get(); }
  bool shutDown() const { return shutDown_; }

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnException(const char* what) noexcept override;

  void StartEachService();
  static void SayStartFailed(const char* what);
  void OnCreate();
  void OnPaint();
  void PaintText(HDC dc);
  void OnTimer(UINT_PTR id);
  void OnSchedulerTick();
  void RetryStore();
  // The start-up's CAdjustScheduledTimes; true once it has succeeded.
  bool AdjustOverdue();
  // A user with no command is offered, once, the Start-menu programs in a
  // balloon that opens Prospects when clicked.
  void OfferStartMenuPrograms();
  void ShowStoreState();
  bool OnCommand(unsigned id);
  void OnTrayNotify(UINT mouseMessage);
  void ShowConsole();
  void OnDeactivated(HWND activated);
  void DropTopmost(HWND below);
  void OpenTrayMenu();
  void StartModule(const std::wstring& program, const std::wstring& commandLine);
  void ToggleOption(Option option);
  void ConfirmClose();
  void ShowLog();
  void Shutdown();

  // Host, for the engine (which reaches them through its Host reference).
  void ShowBusyIcon() override;
  void ShowIdleIcon() override;
  EngineOptions Options() const override;
  ProgramPaths Paths() const override;
  StoreAccess& Store() override;
  void OnLeftButtonUp() override;
  void ReportTrouble(const std::wstring& text) override;

  HINSTANCE instance_;
  ServiceProcess& process_;
  TrayIcon::NotifyFunction trayNotify_;
  Menus menus_;
  ShellOpener shell_;
  std::unique_ptr<TrayIcon> tray_;
  DialogSlot logViewer_;
  DialogSlot feedback_;
  DialogSlot mailSettings_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<DropBar> dropBar_;  // after the engine, so that it goes first
  DesktopSize desktop_;
  HWND taskbar_ = nullptr;
  bool taskbarPresent_ = false;
  UINT taskbarCreatedMessage_ = 0;
  std::wstring productName_;
  bool adjustPending_ = false;   // the start-up's schedule adjustment has not succeeded yet
  bool offerAsked_ = false;      // the Start-menu offer was considered in this run
  bool offerShown_ = false;      // its balloon is up: a click on it opens Prospects
  bool raisedTopmost_ = false;   // the console is topmost because a double click raised it
  bool shutDown_ = false;
};

}  // namespace sentrix
