#include "common/win32/grid_form.h"

#include <algorithm>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/message_box.h"
#include "common/win32/settings.h"
#include "common/win32/text.h"

namespace common {

namespace {

// How long a second start waits for the window of a first one that is
// still starting.
constexpr DWORD kFirstWindowWaitMs = 10000;
constexpr DWORD kFirstWindowPollMs = 50;

// The loader's answers (the forms' own messages start at WM_APP).
constexpr UINT kMsgRowsLoaded = WM_APP + 0x50;

}  // namespace

// --- creation -----------------------------------------------------------------

bool GridForm::CreateForm(HINSTANCE instance, const GridFormFrame& frame) {
  WNDCLASSEXW cls{};
  cls.hInstance = instance;
  cls.lpszClassName = kFormClass;
  cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  const HICON bigIcon = ProgramIcon(instance, frame.icon, false);
  const HICON smallIcon = ProgramIcon(instance, frame.icon, true);
  cls.hIcon = bigIcon;
  cls.hIconSm = smallIcon;
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterClassOnce(cls) || !RegisterFrameClass(instance)) return false;

  minimumTwips_ = frame.minimumTwips;
  themeOn_ = frame.themeOn;
  endsProgram_ = frame.endsProgram;
  dpi_ = DpiOf(frame.owner);
  const int w = Px(frame.twips.cx), h = Px(frame.twips.cy);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  int x = 0, y = 0;
  if (frame.owner) {
    RECT owner{};
    GetWindowRect(frame.owner, &owner);
    x = std::clamp<int>((owner.left + owner.right - w) / 2, work.left, std::max<int>(work.left, work.right - w));
    y = std::clamp<int>((owner.top + owner.bottom - h) / 2, work.top, std::max<int>(work.top, work.bottom - h));
  } else {
    x = work.left + std::max(0L, (work.right - work.left - w) / 2);
    y = work.top + std::max(0L, (work.bottom - work.top - h) / 2);
  }
  if (!WindowBase::Create(WS_EX_CONTROLPARENT, kFormClass, frame.title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, w,
                          h, frame.owner, nullptr, instance))
    return false;
  loader_.Attach(hwnd(), kMsgRowsLoaded);
  // The class is registered once for every form of the process: each
  // window carries its own form's icons.
  SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  // It opened on a monitor of another DPI: the same twips there.
  if (const UINT actual = DpiOf(hwnd()); actual != dpi_) {
    dpi_ = actual;
    SetWindowPos(hwnd(), nullptr, 0, 0, Px(frame.twips.cx), Px(frame.twips.cy),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

bool GridForm::CreateGrid(int id, std::wstring caption, std::vector<GridColumn> columns) {
  columnCount_ = static_cast<int>(columns.size());
  return grid_.Create(hwnd(), id, RECT{0, 0, 100, 100}, *this, {std::move(caption), std::move(columns)});
}

void GridForm::StartLayout() {
  created_ = true;
  lastFormTwips_ = FormTwips();
  ApplyLayout();
}

HWND GridForm::Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id, DWORD exStyle) {
  return CreateChild(parent, cls, text.c_str(), WS_VISIBLE | style, id, exStyle);
}

HWND GridForm::Panel(int id) { return Child(hwnd(), kFrameClass, L"", WS_CLIPSIBLINGS, id, WS_EX_CONTROLPARENT); }

void GridForm::UseMessageFont(std::initializer_list<HWND> controls) {
  fontControls_.assign(controls.begin(), controls.end());
  ApplyFont();
}

void GridForm::ApplyFont() {
  if (fontControls_.empty()) return;
  font_.reset(CreateMessageFont(dpi_));
  for (HWND control : fontControls_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void GridForm::SetContextMenu(std::initializer_list<std::pair<UINT, const wchar_t*>> items) {
  menu_.reset(CreatePopupMenu());
  for (const auto& [id, text] : items) AppendMenuW(menu_.get(), MF_STRING, id, text);
}

// --- sizes ------------------------------------------------------------------

int GridForm::Px(int twips) const { return TwipsToPixels(twips, dpi_); }
int GridForm::Tw(int pixels) const { return PixelsToTwips(pixels, dpi_); }

SIZE GridForm::FormTwips() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {Tw(r.right - r.left), Tw(r.bottom - r.top)};
}

SIZE GridForm::ClientTwips() const {
  RECT r{};
  GetClientRect(hwnd(), &r);
  return {Tw(r.right), Tw(r.bottom)};
}

std::optional<SIZE> GridForm::RestoredTwips() const {
  WINDOWPLACEMENT place{};
  place.length = sizeof place;
  if (!GetWindowPlacement(hwnd(), &place)) return std::nullopt;
  const RECT& normal = place.rcNormalPosition;
  return SIZE{Tw(normal.right - normal.left), Tw(normal.bottom - normal.top)};
}

GridForm::RememberedSizes GridForm::SizesToRemember(const GridSize& grid) const {
  RememberedSizes r{FormTwips(), grid};
  if (const auto restored = RestoredTwips()) {
    r.form = *restored;
    if (IsZoomed(hwnd())) {
      // The grid has grown with the maximized window: in the window of the
      // restored size it has less.
      const SIZE now = FormTwips();
      r.grid = GridSize(grid.width() - (now.cx - restored->cx), grid.height() - (now.cy - restored->cy),
                        grid.cantIncrease());
    }
  }
  return r;
}

bool GridForm::HandGridKey(HWND target, WPARAM key, std::initializer_list<HWND> boxes) {
  if (key != VK_UP && key != VK_DOWN) return false;
  const bool fromBox = std::find(boxes.begin(), boxes.end(), target) != boxes.end();
  if (target != hwnd() && !fromBox) return false;
  grid_.HandKey(static_cast<UINT>(key));
  return true;
}

void GridForm::ApplyLayout() {
  if (!created_) return;
  PlaceControls();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void GridForm::Place(HWND control, int left, int top, int width, int height) const {
  MoveWindow(control, Px(left), Px(top), Px(width), Px(height), TRUE);
}

void GridForm::OnSize() {
  if (!created_ || IsIconic(hwnd())) return;
  const SIZE now = FormTwips();
  if (lastFormTwips_) FollowResize(now.cx - lastFormTwips_->cx, now.cy - lastFormTwips_->cy);
  lastFormTwips_ = now;
  ApplyLayout();
}

void GridForm::OnDpiChanged(UINT dpi, const RECT& suggested) {
  std::vector<int> widths(static_cast<size_t>(columnCount_));
  for (int c = 0; c < columnCount_; ++c) widths[static_cast<size_t>(c)] = Tw(grid_.ColumnWidth(c));
  dpi_ = dpi;
  ApplyFont();
  grid_.SetDpi(dpi);
  for (int c = 0; c < columnCount_; ++c) grid_.SetColumnWidth(c, Px(widths[static_cast<size_t>(c)]));
  // Sizes in twips stay: the grid does not follow this change.
  lastFormTwips_.reset();
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  lastFormTwips_ = FormTwips();
  ApplyLayout();
}

void GridForm::PaintBackground(HDC dc) {
  RECT r;
  GetClientRect(hwnd(), &r);
  if (!themeOn_) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    return;
  }
  PaintShading(dc, r);
}

// --- the front and the focus --------------------------------------------------

void GridForm::ShowInFront(int showCommand) {
  // Topmost before it shows: when the showing activates it at once, that
  // first activation ends the topmost state again.
  SetTopmost(hwnd(), true);
  ShowWindow(hwnd(), showCommand);
  UpdateWindow(hwnd());
  SetForegroundWindow(hwnd());
  if (GetForegroundWindow() == hwnd()) return;
  // The system kept another program in front: a click of our own on our
  // title bar makes this the window of the last input.
  if (const auto bar = TitleBarMiddleOf(hwnd())) ClickToTakeFocus(hwnd(), *bar);
  SetForegroundWindow(hwnd());
}

void GridForm::OnActivate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd(), focus)) lastFocus_ = focus;
    return;
  }
  if (!activatedOnce_) {
    activatedOnce_ = true;
    SetTopmost(hwnd(), false);
    SetFocus(firstFocus_);
    return;
  }
  SetFocus(lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd(), lastFocus_) && IsWindowEnabled(lastFocus_)
               ? lastFocus_
               : firstFocus_);
}

// --- messages ---------------------------------------------------------------

bool GridForm::PreTranslate(MSG& msg) {
  if (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)) return false;
  if (msg.message == WM_KEYUP && msg.wParam == VK_F5) {
    Reload();
    return true;
  }
  if (msg.message == WM_KEYDOWN) return OnKeyDown(msg.hwnd, msg.wParam);
  return false;
}

int GridForm::RunMessages() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (PreTranslate(msg)) continue;
    if (hwnd() && IsDialogMessageW(hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT GridForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wp) != WA_INACTIVE);
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      info->ptMinTrackSize = {Px(minimumTwips_.cx), Px(minimumTwips_.cy)};
      return 0;
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wp));
      return 1;
    // Keys that reach the window itself: posted by other programs, or
    // handed on while another loop runs.
    case WM_KEYDOWN:
      if (OnKeyDown(hwnd(), wp)) return 0;
      break;
    case WM_KEYUP:
      if (wp == VK_F5) {
        Reload();
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_NEXTDLGCTL: {
      // As a dialog does it: the keyboard's way between the controls, which
      // the message loop's dialog handling asks for (a label's access key
      // moves the focus on to its box).
      HWND next = LOWORD(lp) ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(hwnd(), GetFocus(), wp != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case kMsgRowsLoaded:
      if (auto loaded = loader_.Take(lp)) OnRowsLoaded(*loaded);
      return 0;
    case WM_DESTROY: {
      loader_.Stop();
      const LRESULT result = FormMessage(msg, wp, lp);
      // After the form's own end: a message filter there would take it.
      if (endsProgram_) PostQuitMessage(0);
      return result;
    }
  }
  return FormMessage(msg, wp, lp);
}

void GridForm::OnRowsLoaded(GridLoader::Result& loaded) {
  if (!loaded.error.empty()) {
    Message(LoadFailureText() + Widen(loaded.error), MB_OK | MB_ICONWARNING);
    return;
  }
  grid_.SetRows(std::move(loaded.rows));
}

void GridForm::OnException(const char* what) noexcept { ReportUnexpected(hwnd(), what); }

void GridForm::OnContextMenu(POINT screen) {
  if (!menu_) return;
  TrackPopupMenu(menu_.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(),
                 nullptr);
}


void GridForm::Message(const std::wstring& text, UINT flags) {
  ShowMessageBox(hwnd(), text, kGridMessageTitle, flags);
}

// --- the start --------------------------------------------------------------

SettingReader SettingsReaderOf(const char* application) {
  return [application](std::string_view section, std::string_view key, std::string_view fallback) {
    return GetSetting(application, section, key, fallback);
  };
}

SettingWriter SettingsWriterOf(const char* application) {
  return [application](std::string_view section, std::string_view key, std::string_view value) {
    SaveSetting(application, section, key, value);
  };
}

bool BringGridWindowForward(const wchar_t* title) {
  HWND window = FindWindowW(kFormClass, title);
  if (!window) return false;
  // While a window of its own waits on the user, it is the one to work in.
  HWND front = GetLastActivePopup(window);
  BringForward(window, front && IsWindowVisible(front) ? front : window);
  return true;
}

bool BringForwardOrClaim(const wchar_t* mutexName, const wchar_t* title, Handle& running) {
  return BringForwardOrClaim(mutexName, [title] { return BringGridWindowForward(title); }, running);
}

void ReportStartFailure(const std::wstring& text) {
  ShowMessageBox(nullptr, text, kGridMessageTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

bool BringForwardOrClaim(const wchar_t* mutexName, const std::function<bool()>& bringForward, Handle& running) {
  if (bringForward()) return true;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName);
  const bool another = mutex && GetLastError() == ERROR_ALREADY_EXISTS;
  running.reset(mutex);
  if (another) {
    for (DWORD waited = 0; waited < kFirstWindowWaitMs; waited += kFirstWindowPollMs) {
      if (bringForward()) return true;
      Sleep(kFirstWindowPollMs);
    }
  }
  return false;
}

}  // namespace common
