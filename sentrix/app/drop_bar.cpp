#include "sentrix/app/drop_bar.h"

#include <ole2.h>
#include <shellapi.h>

#include "common/win32/dpi.h"
#include "common/win32/window_base.h"
#include "sentrix/app/com_object.h"
#include "sentrix/app/core/drop_bar_rules.h"
#include "sentrix/app/sentrix_app.h"

namespace sentrix {

namespace {

constexpr UINT_PTR kPlaceTimer = 1;
constexpr UINT_PTR kStayTimer = 2;
// The bar's 33 x 22 dialog units in the 8-point shell font, at 96 DPI.
constexpr int kBarWidth = 50;
constexpr int kBarHeight = 36;
constexpr DWORD kBarExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_ACCEPTFILES |
                              WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_CONTROLPARENT;

BarRect ToBar(const RECT& r) { return BarRect{r.left, r.top, r.right, r.bottom}; }

MONITORINFO MonitorOf(POINT p) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
  return mi;
}

// The taskbar as the shell describes it, and where its window is now.
TaskbarState ReadTaskbar() {
  TaskbarState taskbar;
  APPBARDATA data{};
  data.cbSize = sizeof data;
  const bool known = SHAppBarMessage(ABM_GETTASKBARPOS, &data) != 0;
  if (known) {
    switch (data.uEdge) {
      case ABE_LEFT: taskbar.edge = TaskbarEdge::kLeft; break;
      case ABE_TOP: taskbar.edge = TaskbarEdge::kTop; break;
      case ABE_RIGHT: taskbar.edge = TaskbarEdge::kRight; break;
      case ABE_BOTTOM: taskbar.edge = TaskbarEdge::kBottom; break;
      default: break;
    }
  }
  APPBARDATA state{};
  state.cbSize = sizeof state;
  taskbar.autoHide = (SHAppBarMessage(ABM_GETSTATE, &state) & ABS_AUTOHIDE) != 0;
  HWND window = known && data.hWnd ? data.hWnd : FindWindowW(L"Shell_TrayWnd", nullptr);
  RECT r{};
  if (window && GetWindowRect(window, &r)) taskbar.window = ToBar(r);
  else if (known) taskbar.window = ToBar(data.rc);
  return taskbar;
}

FORMATETC FilesFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

std::vector<std::wstring> DroppedPaths(HDROP drop) {
  std::vector<std::wstring> paths;
  if (!drop) return paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // Asked for its length first: a path is never cut.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(static_cast<size_t>(length) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), length + 1));
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

// The shell's drags: under Wine an OLE drag never reaches a window that
// only takes WM_DROPFILES.
class DropBar::Target final : public ComObject<IDropTarget, IID_IDropTarget> {
 public:
  explicit Target(DropBar* bar) : bar_(bar) {}
  // The bar is going: a call still on its way finds nobody.
  void Detach() { bar_ = nullptr; }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    FORMATETC format = FilesFormat();
    accepts_ = data && data->QueryGetData(&format) == S_OK;
    if (effect) *effect = EffectFor(*effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    if (effect) *effect = EffectFor(*effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    accepts_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    const DWORD allowed = effect ? *effect : DROPEFFECT_COPY;
    if (effect) *effect = DROPEFFECT_NONE;
    FORMATETC format = FilesFormat();
    STGMEDIUM medium{};
    if (!data || data->GetData(&format, &medium) != S_OK) return S_OK;
    try {
      const std::vector<std::wstring> paths = DroppedPaths(static_cast<HDROP>(medium.hGlobal));
      ReleaseStgMedium(&medium);
      accepts_ = !paths.empty();
      if (bar_) bar_->Dropped(paths);
      if (effect) *effect = EffectFor(allowed);
    } catch (...) {
      // No exception crosses back into the caller's drag.
    }
    accepts_ = false;
    return S_OK;
  }

 private:
  ~Target() = default;
  // A link or a copy, so that the source never deletes what was dropped.
  DWORD EffectFor(DWORD allowed) const {
    if (!accepts_) return DROPEFFECT_NONE;
    if (allowed & DROPEFFECT_LINK) return DROPEFFECT_LINK;
    if (allowed & DROPEFFECT_COPY) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
  }

  DropBar* bar_;
  bool accepts_ = false;
};

class DropBar::Window : public common::WindowBase {
 public:
  explicit Window(DropBar& owner) : owner_(owner) {}
  ~Window() override {
    if (hwnd()) DestroyWindow(hwnd());
  }

  bool Create() {
    WNDCLASSEXW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = owner_.instance_;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kDropBarClass;
    if (!RegisterClassOnce(wc)) return false;
    // Made on the pointer's monitor, so that it takes that monitor's DPI.
    const MONITORINFO mi = MonitorOf(owner_.services_.cursor());
    if (!WindowBase::Create(kBarExStyle, kDropBarClass, kDropBarTitle, WS_POPUP, mi.rcWork.left, mi.rcWork.top, 1, 1,
                            owner_.owner_, nullptr, owner_.instance_))
      return false;
    const UINT dpi = common::DpiOf(hwnd());
    SetWindowPos(hwnd(), nullptr, 0, 0, common::Scaled(kBarWidth, dpi), common::Scaled(kBarHeight, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    DragAcceptFiles(hwnd(), TRUE);
    if (owner_.ole_) {
      target_ = new Target(&owner_);
      if (RegisterDragDrop(hwnd(), target_) != S_OK) ReleaseTarget();
    }
    TryPlace();
    return true;
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_MOUSEACTIVATE:
        // A click, or a drop, leaves the foreground where it was.
        return MA_NOACTIVATE;
      case WM_TIMER:
        if (wp == kPlaceTimer) {
          ++ticks_;
          TryPlace();
        } else if (wp == kStayTimer) {
          // Held on for four seconds: the bar goes, and the button counts
          // as up until it is pressed again.
          owner_.services_.forgetLeftButton();
          owner_.StartCloser();
        }
        return 0;
      case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        const std::vector<std::wstring> paths = DroppedPaths(drop);
        DragFinish(drop);
        owner_.Dropped(paths);
        DragAcceptFiles(hwnd(), TRUE);
        return 0;
      }
      case WM_COMMAND:
        if (LOWORD(wp) == kCloseDropBarCommand) {
          Close();
          return 0;
        }
        break;
      case WM_PAINT:
        Paint();
        return 0;
      case WM_DESTROY:
        KillTimer(hwnd(), kPlaceTimer);
        KillTimer(hwnd(), kStayTimer);
        if (target_) RevokeDragDrop(hwnd());
        ReleaseTarget();
        return 0;
    }
    return DefaultProcedure(msg, wp, lp);
  }

  void OnDestroyed() noexcept override { owner_.Closed(); }
  void OnException(const char* what) noexcept override { common::ReportUnexpected(nullptr, what); }

 private:
  void TryPlace() {
    RECT self{};
    GetWindowRect(hwnd(), &self);
    const POINT pointer = owner_.services_.cursor();
    const MONITORINFO mi = MonitorOf(pointer);
    PlacementInput in;
    in.pointerX = pointer.x;
    in.width = self.right - self.left;
    in.height = self.bottom - self.top;
    in.monitor = ToBar(mi.rcMonitor);
    in.work = ToBar(mi.rcWork);
    in.taskbar = ReadTaskbar();
    in.ticks = ticks_;
    const Placement placement = PlaceDropBar(in);
    if (placement.wait) {
      // An auto-hidden taskbar slides in: counted in ticks, nothing sleeps.
      SetTimer(hwnd(), kPlaceTimer, kPlacementTickMs, nullptr);
      return;
    }
    KillTimer(hwnd(), kPlaceTimer);
    SetWindowPos(hwnd(), HWND_TOPMOST, placement.x, placement.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetTimer(hwnd(), kStayTimer, kDropBarStayMs, nullptr);
  }

  void Close() {
    RECT was{};
    GetWindowRect(hwnd(), &was);
    ShowWindow(hwnd(), SW_HIDE);
    // What lay below repaints at once.
    RedrawWindow(nullptr, &was, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    DestroyWindow(hwnd());
  }

  // A tray with an arrow going into it, in the colours of the tray icon.
  void Paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd(), &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd(), &client);
    const common::Brush face(CreateSolidBrush(RGB(38, 92, 168)));
    FillRect(dc, &client, face.get());
    const int w = client.right, h = client.bottom;
    const UINT dpi = common::DpiOf(hwnd());
    const common::Pen pen(CreatePen(PS_SOLID, common::Scaled(3, dpi), RGB(255, 255, 255)));
    const common::Brush white(CreateSolidBrush(RGB(255, 255, 255)));
    const common::SelectedObject pick(dc, pen.get());
    const common::SelectedObject fill(dc, white.get());
    const POINT tray[] = {{w / 5, h * 11 / 20}, {w / 5, h * 4 / 5}, {w * 4 / 5, h * 4 / 5}, {w * 4 / 5, h * 11 / 20}};
    Polyline(dc, tray, 4);
    const POINT arrow[] = {{w * 2 / 5, h / 6},      {w * 3 / 5, h / 6},      {w * 3 / 5, h * 2 / 5},
                           {w * 7 / 10, h * 2 / 5}, {w / 2, h * 13 / 20},    {w * 3 / 10, h * 2 / 5},
                           {w * 2 / 5, h * 2 / 5}};
    const common::Pen thin(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    const common::SelectedObject outline(dc, thin.get());
    Polygon(dc, arrow, 7);
    EndPaint(hwnd(), &ps);
  }

  void ReleaseTarget() {
    if (!target_) return;
    target_->Detach();
    target_->Release();
    target_ = nullptr;
  }

  DropBar& owner_;
  Target* target_ = nullptr;
  int ticks_ = 0;
};

DropBar::DropBar(HINSTANCE instance, HWND owner, Services services)
    : instance_(instance), owner_(owner), services_(std::move(services)), wizards_(services_.kernel) {
  // Sentrix made the event at start; this is the same one.
  dropEvent_.reset(CreateEventW(nullptr, FALSE, FALSE, kDropEventName));
}

DropBar::~DropBar() {
  End();
  closer_.Stop(common::Worker::Queued::kDrop, ShutdownBudget::Left());
  window_.reset();
  if (ole_) OleUninitialize();
}

HWND DropBar::bar() const {
  HWND w = window_ ? window_->hwnd() : nullptr;
  return w && IsWindow(w) ? w : nullptr;
}

void DropBar::OnWatchTick(bool dragDropOn) {
  if (ended_ || !dragDropOn || !ready_ || bar() || !services_.leftButtonDown()) return;
  const POINT p = services_.cursor();
  if (!PushedAgainstBottom(p.y, ToBar(MonitorOf(p).rcMonitor))) return;
  ready_ = false;
  if (!PostMessageW(owner_, WM_COMMAND, MAKEWPARAM(kOpenDropBarCommand, 0), 0)) ready_ = true;
}

void DropBar::Open() {
  if (ended_ || bar()) return;
  ready_ = false;
  // A drop signalled for an earlier bar must not close this one early.
  if (dropEvent_) ResetEvent(dropEvent_.get());
  // The shell's drags need OLE on the thread that owns the bar: started
  // with the first bar, so that a Sentrix without drops never loads it.
  if (!ole_) ole_ = SUCCEEDED(OleInitialize(nullptr));
  window_ = std::make_unique<Window>(*this);
  if (!window_->Create()) {
    window_.reset();
    ready_ = true;
  }
}

void DropBar::OnLeftButtonUp() {
  if (bar()) StartCloser();
}

void DropBar::StartCloser() {
  HWND target = bar();
  if (!target || ended_) return;
  HANDLE dropped = dropEvent_.get();
  closer_.Post([target, dropped] {
    // A release over the bar is the drop: it is handled before the bar goes.
    if (!dropped || WaitForSingleObject(dropped, kDropWaitMs) == WAIT_FAILED) Sleep(kDropWaitMs);
    PostMessageW(target, WM_COMMAND, MAKEWPARAM(kCloseDropBarCommand, 0), 0);
  });
}

void DropBar::Dropped(const std::vector<std::wstring>& paths) {
  std::vector<std::wstring> lines;
  lines.reserve(paths.size());
  for (const std::wstring& path : paths) lines.push_back(DroppedFileCommandLine(path));
  if (!lines.empty() && !ended_) wizards_.Queue(lines);
  if (dropEvent_) SetEvent(dropEvent_.get());
}

void DropBar::Closed() { ready_ = true; }

void DropBar::End() {
  if (ended_) return;
  ended_ = true;
  closer_.DropQueued();
  wizards_.End();
  if (HWND open = bar()) DestroyWindow(open);
}

}  // namespace sentrix
