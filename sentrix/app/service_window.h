// ServiceWindow: Sentrix's hidden main window, class "sentrix", titled
// "Orvane Console". It owns the menus, the tray icon, the engine and the
// timers, dispatches the menu commands and shuts Sentrix down on
// WM_DESTROY or at the end of the session.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "sentrix/app/core/menu_commands.h"
#include "sentrix/app/desktop_size.h"
#include "sentrix/app/menus.h"
#include "sentrix/app/service_process.h"
#include "sentrix/app/tray_icon.h"
#include "sentrix/engine/engine.h"

namespace sentrix {

inline constexpr const wchar_t* kServiceClassName = L"sentrix";

// Fixed message numbers of the window (not registered ones). The key
// messages carry the virtual-key code in wParam; lParam is never read.
inline constexpr UINT kKeyDownMessage = 0xFFFF;
inline constexpr UINT kKeyUpMessage = 0xFFFC;

enum ServiceTimer : UINT_PTR {
  kSchedulerTimer = 11,
  kSampleTimer = 12,
  kProspectTimer = 13,
  kDropWatchTimer = 14,
  kQuickTipsTimer = 16,
};

class ServiceWindow : private Host {
 public:
  ServiceWindow(HINSTANCE instance, ServiceProcess& process);
  ~ServiceWindow();
  ServiceWindow(const ServiceWindow&) = delete;
  ServiceWindow& operator=(const ServiceWindow&) = delete;

  // Registers the window class "sentrix" once per process.
  static bool RegisterClass(HINSTANCE instance);
  // Creates the hidden window (its WM_CREATE runs inside this call).
  bool Create(const std::wstring& title);
  // The rest of the start-up: taskbar and desktop size, tray icon, timers,
  // hooks, overdue schedules moved on.
  void StartServices();

  HWND hwnd() const { return hwnd_; }
  const Menus& menus() const { return menus_; }
  const DesktopSize& desktopSize() const { return desktop_; }
  bool taskbarPresent() const { return taskbarPresent_; }
  bool shutDown() const { return shutDown_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void OnCreate();
  void OnPaint();
  void PaintText(HDC dc);
  void OnTimer(UINT_PTR id);
  bool OnCommand(unsigned id);
  void OnTrayNotify(UINT mouseMessage);
  void ShowConsole();
  void OpenTrayMenu();
  void StartModule(const std::wstring& program, const std::wstring& commandLine);
  void ToggleOption(Option option);
  void ConfirmClose();
  void SayNotAvailable(const wchar_t* text);
  void Shutdown();

  // Host, for the engine.
  void ShowBusyIcon() override;
  void ShowIdleIcon() override;
  EngineOptions Options() const override;
  ProgramPaths Paths() const override;
  StoreAccess& Store() override;

  HINSTANCE instance_;
  ServiceProcess& process_;
  HWND hwnd_ = nullptr;
  Menus menus_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<Engine> engine_;
  DesktopSize desktop_;
  HWND taskbar_ = nullptr;
  bool taskbarPresent_ = false;
  UINT taskbarCreatedMessage_ = 0;
  std::wstring productName_;
  bool shutDown_ = false;
};

}  // namespace sentrix
