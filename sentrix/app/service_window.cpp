#include "sentrix/app/service_window.h"

#include <wtsapi32.h>

#include "common/win32/process.h"
#include "common/win32/text.h"
#include "sentrix/app/about_box.h"
#include "sentrix/app/core/placement.h"
#include "common/win32/dpi.h"
#include "sentrix/app/quick_tips.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/shell_open.h"
#include "sentrix/app/strings.h"

namespace sentrix {

namespace {

constexpr int kConsoleWidth = 500;
constexpr int kConsoleHeight = 100;

}  // namespace

ServiceWindow::ServiceWindow(HINSTANCE instance, ServiceProcess& process) : instance_(instance), process_(process) {}

ServiceWindow::~ServiceWindow() {
  engine_.reset();  // removes the hooks and lets queued runs finish
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool ServiceWindow::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(instance, kServiceClassName, &wc)) return true;
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &ServiceWindow::WindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_IDLE));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_IDLE), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1);
  wc.lpszMenuName = MAKEINTRESOURCEW(IDR_WINDOW_MENU);
  wc.lpszClassName = kServiceClassName;
  return RegisterClassExW(&wc) != 0;
}

bool ServiceWindow::Create(const std::wstring& title) {
  productName_ = LoadText(instance_, IDS_PRODUCT_NAME);
  const UINT dpi = common::DpiOf(nullptr);
  hwnd_ = CreateWindowExW(0, kServiceClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                          common::Scaled(kConsoleWidth, dpi), common::Scaled(kConsoleHeight, dpi), nullptr, nullptr, instance_, this);
  return hwnd_ != nullptr;
}

void ServiceWindow::StartServices() {
  taskbar_ = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (taskbar_) {
    desktop_.Record(0, 0);
    desktop_.StartWatcher();
    taskbarPresent_ = true;
  }
  tray_->Add();
  SetTimer(hwnd_, kSampleTimer, 240000, nullptr);
  SetTimer(hwnd_, kProspectTimer, 1800000, nullptr);
  SetTimer(hwnd_, kDropWatchTimer, 300, nullptr);
  engine_ = std::make_unique<Engine>(hwnd_, static_cast<Host&>(*this));
  engine_->InstallHooks();
  process_.AdjustScheduledTimes();
  SetTimer(hwnd_, kSchedulerTimer, 60000, nullptr);
  SetTimer(hwnd_, kQuickTipsTimer, 1000, nullptr);
}

LRESULT CALLBACK ServiceWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ServiceWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_NCCREATE) {
    self = static_cast<ServiceWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // Nothing may cross back into the system; the message counts as handled.
    return 0;
  }
}

LRESULT ServiceWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (engine_ && !shutDown_) {
    LRESULT result = 0;
    if (IsEngineMessage(message) && engine_->HandleMessage(message, wParam, lParam, &result)) return result;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (lParam & PRF_ERASEBKGND) {
        RECT client{};
        GetClientRect(hwnd_, &client);
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
      }
      PaintText(dc);
      return 0;
    }
    case WM_CLOSE:
      ShowWindow(hwnd_, SW_HIDE);
      return 0;
    case WM_DESTROY:
      Shutdown();
      return 0;
    case WM_ENDSESSION:
      if (wParam) Shutdown();
      return 0;
    case WM_DISPLAYCHANGE:
      if (taskbarPresent_) desktop_.StartWatcher();
      return 0;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam))) return 0;
      break;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case kKeyDownMessage:
    case kKeyUpMessage:
      if (engine_ && !shutDown_) {
        LRESULT result = 0;
        engine_->HandleMessage(message == kKeyDownMessage ? kMsgKeyDown : kMsgKeyUp, wParam & 0xFF, 0, &result);
      }
      return 0;
    case kTrayCallbackMessage:
      OnTrayNotify(static_cast<UINT>(lParam));
      return 0;
    case WM_WTSSESSION_CHANGE:
      if (engine_ && !shutDown_) engine_->OnSessionChange(wParam);
      return 0;
    case WM_POWERBROADCAST:
      if (engine_ && !shutDown_) engine_->OnPowerBroadcast(wParam);
      return TRUE;
    default:
      if (taskbarCreatedMessage_ && message == taskbarCreatedMessage_) {
        if (tray_ && !shutDown_) tray_->Add();
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void ServiceWindow::OnCreate() {
  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  desktop_.Record(desktop.right - desktop.left, desktop.bottom - desktop.top);
  tray_ = std::make_unique<TrayIcon>(hwnd_, instance_);
  menus_.Load(hwnd_, instance_);
  menus_.ShowAll(process_.Options(), process_.KeyHelp());
  taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
  // The companion lies outside the system: started, never waited for, and
  // a missing one is ignored.
  const ModulePaths& paths = process_.Paths();
  common::StartOptions start;
  start.priority = HIGH_PRIORITY_CLASS;
  start.folder = paths.folder.c_str();
  start.show = SW_SHOW;
  common::StartProgram(paths.companion, L"", start);
}

void ServiceWindow::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  PaintText(dc);
  EndPaint(hwnd_, &ps);
}

void ServiceWindow::PaintText(HDC dc) {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const UINT dpi = common::DpiOf(hwnd_);
  HFONT font = CreateFontW(-MulDiv(10, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2");
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  SetTextColor(dc, RGB(0, 255, 0));
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  DrawTextW(dc, productName_.c_str(), -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  if (oldFont) SelectObject(dc, oldFont);
  if (font) DeleteObject(font);
}

void ServiceWindow::OnTimer(UINT_PTR id) {
  if (shutDown_) return;
  switch (id) {
    case kSchedulerTimer:
      if (engine_) engine_->OnSchedulerTick();
      break;
    case kSampleTimer:
      if (engine_) engine_->OnSampleTick();
      break;
    case kProspectTimer:
      if (engine_) engine_->OnFlushTick();
      break;
    case kDropWatchTimer:
      // Restarted at the end of each tick, so ticks never pile up.
      KillTimer(hwnd_, kDropWatchTimer);
      SetTimer(hwnd_, kDropWatchTimer, 300, nullptr);
      break;
    case kQuickTipsTimer:
      KillTimer(hwnd_, kQuickTipsTimer);
      if (!process_.Options().On(Option::hasRegSuccess)) ShowQuickTips(instance_, process_.Options());
      break;
    default:
      if (id == kWatchdogTimerId && engine_) engine_->OnWatchdogTick();
      break;
  }
}

bool ServiceWindow::OnCommand(unsigned id) {
  const MenuCommand command = CommandOf(id);
  if (shutDown_) return command.action != MenuAction::None;
  const ModulePaths& paths = process_.Paths();
  switch (command.action) {
    case MenuAction::None: return false;
    case MenuAction::StartKernel: StartModule(paths.kernel, L""); break;
    case MenuAction::StartPromptor: StartModule(paths.promptor, L""); break;
    case MenuAction::StartMaintenance: StartModule(paths.maintenance, L""); break;
    case MenuAction::StartProspects: StartModule(paths.prospects, L""); break;
    case MenuAction::ScheduleMaintenance:
    case MenuAction::ScheduleProspects: StartModule(paths.kernel, ScheduleCommandLine(command.action)); break;
    case MenuAction::ToggleOption: ToggleOption(command.option); break;
    case MenuAction::ViewLog: SayNotAvailable(L"The log viewer is not available yet."); break;
    case MenuAction::Help: OpenInShell(paths.help); break;
    case MenuAction::About: ShowAboutBox(instance_, hwnd_); break;
    case MenuAction::Close: ConfirmClose(); break;
    case MenuAction::Feedback: SayNotAvailable(L"The feedback window is not available yet."); break;
    case MenuAction::DropBar: SayNotAvailable(L"The drop bar is not available yet."); break;
  }
  return true;
}

void ServiceWindow::OnTrayNotify(UINT mouseMessage) {
  if (shutDown_) return;
  if (mouseMessage == WM_LBUTTONDBLCLK) ShowConsole();
  else if (mouseMessage == WM_RBUTTONDOWN) OpenTrayMenu();
}

void ServiceWindow::ShowConsole() {
  ShowWindow(hwnd_, SW_SHOW);
  UpdateWindow(hwnd_);
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int x = CentredOrigin(desktop_.width(), client.right - client.left);
  const int y = CentredOrigin(desktop_.height(), client.bottom - client.top);
  // Topmost and back again: in front, without staying on top.
  SetWindowPos(hwnd_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetWindowPos(hwnd_, HWND_NOTOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void ServiceWindow::OpenTrayMenu() {
  SetForegroundWindow(hwnd_);
  using TrackPopupMenuFn = BOOL(WINAPI*)(HMENU, UINT, int, int, int, HWND, const RECT*);
  HMODULE user32 = LoadLibraryW(L"USER32.DLL");
  if (!user32) return;
  auto track = reinterpret_cast<TrackPopupMenuFn>(reinterpret_cast<void*>(GetProcAddress(user32, "TrackPopupMenu")));
  if (track && menus_.tray()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    track(menus_.tray(), TPM_BOTTOMALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, hwnd_, nullptr);
    // Lets the menu close properly when the user clicks elsewhere.
    PostMessageW(hwnd_, WM_NULL, 0, 0);
  }
  FreeLibrary(user32);
  SetForegroundWindow(GetDesktopWindow());
}

void ServiceWindow::StartModule(const std::wstring& program, const std::wstring& commandLine) {
  tray_->ShowBusy();
  common::StartOptions start;
  start.priority = HIGH_PRIORITY_CLASS;
  start.folder = process_.Paths().folder.c_str();
  start.show = SW_SHOW;
  common::StartProgram(program, commandLine, start);
  tray_->ShowIdle();
}

void ServiceWindow::ToggleOption(Option option) {
  SentrixOptions& options = process_.Options();
  const bool on = options.Toggle(option);
  if (option == Option::keyboardAnim) process_.PublishKeybAnim(on);
  if (option == Option::ThemeActive) process_.PublishThemeState(on);
  menus_.ShowOption(option, on, process_.KeyHelp());
}

void ServiceWindow::ConfirmClose() {
  const int answer = MessageBoxW(nullptr, L"Are you sure you want to close Orvane ?", L"Orvane",
                                 MB_OKCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL);
  if (answer == IDOK && !shutDown_) DestroyWindow(hwnd_);
}

void ServiceWindow::SayNotAvailable(const wchar_t* text) {
  MessageBoxW(hwnd_, text, L"Orvane", MB_OK | MB_ICONINFORMATION);
}

void ServiceWindow::Shutdown() {
  // WM_DESTROY may arrive from another program and again when the window
  // really goes, and the session's end may come first: one shutdown only.
  if (shutDown_) return;
  shutDown_ = true;
  // No tick may reach the engine or the store once they are closed.
  for (UINT_PTR id : {kSchedulerTimer, kSampleTimer, kProspectTimer, kDropWatchTimer, kQuickTipsTimer})
    KillTimer(hwnd_, id);
  process_.CloseDropEvent();
  process_.DestroyMailer();
  process_.SaveOptions();
  process_.CloseStore();
  if (engine_) engine_->RemoveHooks();
  if (tray_) tray_->Remove();
  process_.CloseInstanceMapping();
  PostQuitMessage(0);
}

void ServiceWindow::ShowBusyIcon() {
  if (tray_) tray_->ShowBusy();
}

void ServiceWindow::ShowIdleIcon() {
  if (tray_) tray_->ShowIdle();
}

EngineOptions ServiceWindow::Options() const {
  const SentrixOptions& options = process_.Options();
  EngineOptions engine;
  engine.beepOn = options.On(Option::BeepOn);
  engine.altInsert = options.On(Option::AltInsert);
  engine.altPlus = options.On(Option::AltPlus);
  engine.altMinus = options.On(Option::AltMinus);
  engine.altMultiply = options.On(Option::AltMultiply);
  engine.altDivide = options.On(Option::AltDivide);
  return engine;
}

ProgramPaths ServiceWindow::Paths() const {
  const ModulePaths& paths = process_.Paths();
  return ProgramPaths{paths.promptor, paths.kernel, paths.folder};
}

StoreAccess& ServiceWindow::Store() { return process_.Store(); }

}  // namespace sentrix
