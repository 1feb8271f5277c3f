#include "sentrix/app/service_window.h"

#include <wtsapi32.h>

#include <exception>
#include <string>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"
#include "common/win32/process.h"
#include "common/win32/text.h"
#include "sentrix/app/about_box.h"
#include "sentrix/app/core/placement.h"
#include "sentrix/app/core/store_trouble.h"
#include "sentrix/app/feedback_dialog.h"
#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/app/log_viewer.h"
#include "sentrix/app/quick_tips.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/strings.h"
#include "sentrix/engine/shutdown_budget.h"

namespace sentrix {

namespace {

constexpr int kConsoleWidth = 500;
constexpr int kConsoleHeight = 100;

bool IsTopmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

ServiceWindow::ServiceWindow(HINSTANCE instance, ServiceProcess& process, TrayIcon::NotifyFunction trayNotify)
    : instance_(instance), process_(process), trayNotify_(trayNotify) {
  // A new life of Sentrix: its shutdown will have the whole budget.
  ShutdownBudget::Reset();
}

ServiceWindow::~ServiceWindow() {
  // The window goes first, so its shutdown still finds the engine and the tray.
  if (hwnd() && IsWindow(hwnd())) DestroyWindow(hwnd());
  engine_.reset();  // removes what is left of the hooks and lets queued runs finish
}

bool ServiceWindow::RegisterClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Before the icons are loaded, which a registered class would not take.
  if (GetClassInfoExW(instance, kServiceClassName, &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_IDLE));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_IDLE), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1);
  wc.lpszMenuName = MAKEINTRESOURCEW(IDR_WINDOW_MENU);
  wc.lpszClassName = kServiceClassName;
  return RegisterClassOnce(wc);
}

bool ServiceWindow::Create(const std::wstring& title) {
  productName_ = LoadText(instance_, IDS_PRODUCT_NAME);
  const UINT dpi = common::DpiOf(nullptr);
  return WindowBase::Create(0, kServiceClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                            common::Scaled(kConsoleWidth, dpi), common::Scaled(kConsoleHeight, dpi), nullptr, nullptr,
                            instance_) != nullptr;
}

bool ServiceWindow::StartServices() {
  try {
    StartEachService();
    return true;
  } catch (const std::exception& e) {
    SayStartFailed(e.what());
  } catch (...) {
    SayStartFailed("unknown failure");
  }
  return false;
}

void ServiceWindow::SayStartFailed(const char* what) {
  // Without its engine Sentrix would sit in the tray doing nothing: it ends,
  // and says why rather than vanish.
  std::wstring text = L"Orvane's resident service could not start: " + common::Widen(what ? what : "");
  if (text.back() != L'.') text += L'.';
  text += L"\n\nShortcuts, schedules and the drop bar do not work until Sentrix is started again.";
  MessageBoxW(nullptr, text.c_str(), L"Orvane Warning", MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST);
}

void ServiceWindow::StartEachService() {
  taskbar_ = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (taskbar_) {
    desktop_.Record(0, 0);
    desktop_.StartWatcher();
    taskbarPresent_ = true;
  }
  ShowStoreState();
  tray_->Add();
  if (!process_.StoreOpen()) {
    // Said once; the tip keeps saying it until the store opens.
    tray_->ShowBalloon(common::Widen(StoreTroubleBalloon(process_.StoreOpenError())));
  } else {
    OfferStartMenuPrograms();
  }
  SetTimer(hwnd(), kSampleTimer, 240000, nullptr);
  SetTimer(hwnd(), kProspectTimer, 1800000, nullptr);
  SetTimer(hwnd(), kDropWatchTimer, kDropWatchPeriodMs, nullptr);
  engine_ = std::make_unique<Engine>(hwnd(), static_cast<Host&>(*this));
  engine_->InstallHooks();
  DropBar::Services drop;
  drop.cursor = [this] { return engine_ ? engine_->CursorPosition() : POINT{}; };
  drop.leftButtonDown = [this] { return engine_ && engine_->LeftButtonDown(); };
  drop.forgetLeftButton = [this] {
    if (engine_) engine_->ForgetLeftButton();
  };
  drop.kernel = [this] { return process_.Paths().kernel; };
  dropBar_ = std::make_unique<DropBar>(instance_, hwnd(), std::move(drop));
  // Schedules that passed while Sentrix was not running move on before the
  // first tick runs any. Until that has succeeded (no store yet, or one held
  // by another program) nothing is gathered: each tick tries it again first.
  adjustPending_ = true;
  if (process_.StoreOpen()) AdjustOverdue();
  SetTimer(hwnd(), kSchedulerTimer, kSchedulerPeriodMs, nullptr);
  SetTimer(hwnd(), kQuickTipsTimer, 1000, nullptr);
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
        GetClientRect(hwnd(), &client);
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
      }
      PaintText(dc);
      return 0;
    }
    case WM_CLOSE:
      ShowWindow(hwnd(), SW_HIDE);
      DropTopmost(nullptr);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) OnDeactivated(reinterpret_cast<HWND>(lParam));
      break;
    case WM_DESTROY:
      Shutdown();
      return 0;
    case WM_ENDSESSION:
      if (wParam) Shutdown();
      return 0;
    case WM_DISPLAYCHANGE:
      if (taskbarPresent_ && !shutDown_) desktop_.StartWatcher();
      return 0;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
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
  return DefaultProcedure(message, wParam, lParam);
}

void ServiceWindow::OnException(const char* what) noexcept { common::ReportUnexpected(nullptr, what); }

void ServiceWindow::OnCreate() {
  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  desktop_.Record(desktop.right - desktop.left, desktop.bottom - desktop.top);
  tray_ = std::make_unique<TrayIcon>(hwnd(), instance_, trayNotify_);
  menus_.Load(hwnd(), instance_);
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
  HDC dc = BeginPaint(hwnd(), &ps);
  if (!dc) return;
  PaintText(dc);
  EndPaint(hwnd(), &ps);
}

void ServiceWindow::PaintText(HDC dc) {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const UINT dpi = common::DpiOf(hwnd());
  const common::Font font(CreateFontW(-MulDiv(10, static_cast<int>(dpi), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                      FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                      DEFAULT_PITCH | FF_SWISS, L"MS Shell Dlg 2"));
  const common::SelectedObject selected(dc, font.get());
  SetTextColor(dc, RGB(0, 255, 0));
  SetBkColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  DrawTextW(dc, productName_.c_str(), -1, &client, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void ServiceWindow::OnTimer(UINT_PTR id) {
  if (shutDown_) return;
  switch (id) {
    case kSchedulerTimer:
      OnSchedulerTick();
      break;
    case kSampleTimer:
      if (engine_) engine_->OnSampleTick();
      break;
    case kProspectTimer:
      if (engine_) engine_->OnFlushTick();
      break;
    case kDropWatchTimer:
      // Restarted at the end of each tick, so ticks never pile up.
      KillTimer(hwnd(), kDropWatchTimer);
      if (dropBar_) dropBar_->OnWatchTick(process_.Options().On(Option::DragDrop));
      SetTimer(hwnd(), kDropWatchTimer, kDropWatchPeriodMs, nullptr);
      break;
    case kQuickTipsTimer:
      KillTimer(hwnd(), kQuickTipsTimer);
      if (!process_.Options().On(Option::hasRegSuccess)) ShowQuickTips(instance_, process_.Options());
      break;
    default:
      if (id == kWatchdogTimerId && engine_) engine_->OnWatchdogTick();
      break;
  }
}

void ServiceWindow::OnSchedulerTick() {
  // The store first: a tick that finds it open again runs what is due at once,
  // once the start-up's adjustment has moved the overdue schedules on.
  RetryStore();
  if (adjustPending_ && !(process_.StoreOpen() && AdjustOverdue())) return;
  if (engine_) engine_->OnSchedulerTick();
}

bool ServiceWindow::AdjustOverdue() {
  if (process_.AdjustScheduledTimes()) adjustPending_ = false;
  return !adjustPending_;
}

void ServiceWindow::RetryStore() {
  if (process_.StoreOpen()) return;
  if (process_.ReopenStore()) OfferStartMenuPrograms();
  ShowStoreState();
}

void ServiceWindow::OfferStartMenuPrograms() {
  // Asked once a run, with the first store that opens.
  if (offerAsked_ || !tray_) return;
  offerAsked_ = true;
  if (!process_.StartMenuOfferDue()) return;
  process_.NoteStartMenuOffered();
  tray_->ShowBalloon(common::Widen(kStartMenuOffer), TrayIcon::Sign::kInformation);
  offerShown_ = true;
}

void ServiceWindow::ShowStoreState() {
  if (!tray_) return;
  const std::wstring tip =
      process_.StoreOpen() ? common::Widen(kNormalTip) : common::Widen(StoreTroubleTip(process_.StoreOpenError()));
  if (tip != tray_->tip()) tray_->SetTip(tip);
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
    case MenuAction::ViewLog: ShowLog(); break;
    case MenuAction::Help: shell_.Open(paths.help); break;
    case MenuAction::About: ShowAboutBox(instance_, hwnd(), shell_); break;
    case MenuAction::Close: ConfirmClose(); break;
    case MenuAction::Feedback:
      ShowFeedbackDialog(instance_, hwnd(), process_.Mailer(), feedback_, mailSettings_);
      break;
    case MenuAction::MailSettings: ShowMailSettings(instance_, hwnd(), process_.Mailer(), mailSettings_); break;
    case MenuAction::DropBar:
      if (dropBar_) dropBar_->Open();
      break;
  }
  return true;
}

void ServiceWindow::OnTrayNotify(UINT mouseMessage) {
  if (shutDown_) return;
  switch (mouseMessage) {
    case WM_LBUTTONDBLCLK: ShowConsole(); break;
    case WM_RBUTTONDOWN: OpenTrayMenu(); break;
    case NIN_BALLOONUSERCLICK:
      // Only the Start-menu offer leads somewhere; the troubles are read.
      if (offerShown_) {
        offerShown_ = false;
        StartModule(process_.Paths().prospects, L"");
      }
      break;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE:
      offerShown_ = false;
      break;
    default:
      break;
  }
}

void ServiceWindow::ShowConsole() {
  ShowWindow(hwnd(), SW_SHOW);
  UpdateWindow(hwnd());
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int x = CentredOrigin(desktop_.width(), client.right - client.left);
  const int y = CentredOrigin(desktop_.height(), client.bottom - client.top);
  // A window that is not topmost always stays behind topmost ones (the
  // prompt is one), so the console is topmost while it is in front and
  // gives that up when the user turns to another window.
  SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  raisedTopmost_ = true;
  SetForegroundWindow(hwnd());
}

void ServiceWindow::OnDeactivated(HWND activated) {
  if (!raisedTopmost_) return;
  // Behind the window the user turned to, unless that one stays on top anyway.
  DropTopmost(activated && IsWindow(activated) && !IsTopmost(activated) ? activated : nullptr);
}

void ServiceWindow::DropTopmost(HWND below) {
  if (!raisedTopmost_) return;
  raisedTopmost_ = false;
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, flags);
  if (below) SetWindowPos(hwnd(), below, 0, 0, 0, 0, flags);
}

void ServiceWindow::OpenTrayMenu() {
  SetForegroundWindow(hwnd());
  using TrackPopupMenuFn = BOOL(WINAPI*)(HMENU, UINT, int, int, int, HWND, const RECT*);
  const common::Library user32(LoadLibraryW(L"USER32.DLL"));
  if (!user32) return;
  auto track =
      reinterpret_cast<TrackPopupMenuFn>(reinterpret_cast<void*>(GetProcAddress(user32.get(), "TrackPopupMenu")));
  if (track && menus_.tray()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    track(menus_.tray(), TPM_BOTTOMALIGN | TPM_LEFTBUTTON, cursor.x, cursor.y, 0, hwnd(), nullptr);
    // Lets the menu close properly when the user clicks elsewhere.
    PostMessageW(hwnd(), WM_NULL, 0, 0);
  }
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
  if (answer == IDOK && !shutDown_) DestroyWindow(hwnd());
}

void ServiceWindow::ShowLog() {
  const LogLister lister = [this](HWND listBox, const std::string& from, const std::string& to, uint32_t& error) {
    if (!shutDown_) return process_.ListLog(listBox, from, to, error);
    error = store_error::kNotReady;
    return false;
  };
  ShowLogViewer(instance_, hwnd(), lister, logViewer_);
}

void ServiceWindow::Shutdown() {
  // WM_DESTROY may arrive from another program and again when the window
  // really goes, and the session's end may come first: one shutdown only.
  if (shutDown_) return;
  shutDown_ = true;
  // Every wait from here to the process's end shares one budget, shorter
  // than Remover's wait.
  ShutdownBudget::Begin();
  // The dialogs go first: nothing they do may reach a closed store.
  logViewer_.End();
  if (dropBar_) dropBar_->End();
  mailSettings_.End();
  feedback_.End();
  // No tick may reach the engine or the store once they are closed.
  for (UINT_PTR id : {kSchedulerTimer, kSampleTimer, kProspectTimer, kDropWatchTimer, kQuickTipsTimer})
    KillTimer(hwnd(), id);
  process_.CloseDropEvent();
  process_.DestroyMailer();
  process_.SaveOptions();
  process_.CloseStore();
  // While the window is still there: its session notifications go with the
  // hooks, and runs still queued are dropped.
  if (engine_) engine_->Shutdown();
  if (tray_) tray_->Remove();
  process_.CloseInstanceMapping();
  desktop_.Stop();
  shell_.Stop();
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

void ServiceWindow::OnLeftButtonUp() {
  if (dropBar_ && !shutDown_) dropBar_->OnLeftButtonUp();
}

void ServiceWindow::ReportTrouble(const std::wstring& text) {
  if (!tray_ || shutDown_) return;
  offerShown_ = false;  // the trouble's balloon takes the offer's place
  tray_->ShowBalloon(text);
}

}  // namespace sentrix
