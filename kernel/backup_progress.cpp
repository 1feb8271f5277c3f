#include "kernel/backup_progress.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/guarded_dialog.h"
#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "common/worker.h"
#include "kernel/frm_commands_internal.h"

namespace kernel {

namespace {

constexpr int kBarRange = 1000;
constexpr UINT kTickMs = 100;

// What the job tells and the window shows: plain counts, read on each tick.
struct Shared {
  std::atomic<size_t> done{0};
  std::atomic<size_t> total{0};
  std::exception_ptr error;
};

class ProgressWindow : public common::WindowBase {
 public:
  bool Open(HWND owner, const std::wstring& caption, const std::wstring& label) {
    labelText_ = label;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = instance;
    wc.lpszClassName = kProgressClass;
    wc.hCursor = LoadCursorW(nullptr, IDC_WAIT);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    if (!RegisterClassOnce(wc)) return false;
    const UINT dpi = owner ? common::DpiOf(owner) : 96;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN;
    const SIZE size = common::WindowSizeFor(common::Scaled(360, dpi), common::Scaled(76, dpi), style, 0, dpi);
    // Centred on the owner, or on the work area without one.
    RECT around{};
    if (!owner || !GetWindowRect(owner, &around)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &around, 0);
    int x = around.left + (around.right - around.left - size.cx) / 2;
    int y = around.top + (around.bottom - around.top - size.cy) / 2;
    // Whole on the owner's screen, also beside a small owner at its edge.
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromRect(&around, MONITOR_DEFAULTTONEAREST), &mi)) {
      x = static_cast<int>(std::max<LONG>(mi.rcWork.left, std::min<LONG>(x, mi.rcWork.right - size.cx)));
      y = static_cast<int>(std::max<LONG>(mi.rcWork.top, std::min<LONG>(y, mi.rcWork.bottom - size.cy)));
    }
    if (!Create(WS_EX_DLGMODALFRAME, kProgressClass, caption.c_str(), style, x, y, size.cx, size.cy, owner, nullptr,
                instance))
      return false;
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    UpdateWindow(hwnd());
    return true;
  }

  void Show(size_t done, size_t total) {
    if (done == shownDone_) return;
    shownDone_ = done;
    const int at = total ? static_cast<int>(static_cast<double>(done) * kBarRange / static_cast<double>(total)) : 0;
    SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(at), 0);
    const std::wstring text = labelText_ + L" (" + std::to_wstring(at / (kBarRange / 100)) + L"%)";
    SetWindowTextW(label_, text.c_str());
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_CREATE:
        return CreateControls() ? 0 : -1;
      case WM_CLOSE:
        return 0;  // the work ends it, not the user
    }
    return DefaultProcedure(msg, wp, lp);
  }

 private:
  bool CreateControls() {
    const UINT dpi = common::DpiOf(hwnd());
    font_.reset(common::CreateMessageFont(dpi));
    const int margin = common::Scaled(12, dpi), width = common::Scaled(336, dpi);
    label_ = common::CreateChild(hwnd(), WC_STATICW, L"", WS_VISIBLE | SS_LEFT, 0);
    bar_ = common::CreateChild(hwnd(), PROGRESS_CLASSW, L"", WS_VISIBLE | PBS_SMOOTH, 0);
    if (!label_ || !bar_) return false;
    SetWindowPos(label_, nullptr, margin, margin, width, common::Scaled(18, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(bar_, nullptr, margin, common::Scaled(38, dpi), width, common::Scaled(20, dpi),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    SendMessageW(bar_, PBM_SETRANGE32, 0, kBarRange);
    return true;
  }

  std::wstring labelText_;
  HWND label_ = nullptr;
  HWND bar_ = nullptr;
  common::Font font_;
  size_t shownDone_ = static_cast<size_t>(-1);
};

// Keys typed at the form meanwhile go nowhere, as under a modal dialog:
// its own keys would run its actions (Delete, Ctrl+X, Esc) against the store
// the work holds. F5, which the other programs post to the commands tree to
// have it reload, still reaches it.
bool HeldBack(const MSG& msg, HWND owner) {
  if (!owner || (msg.hwnd != owner && !IsChild(owner, msg.hwnd))) return false;
  if (msg.message == kMsgFormKey) return true;
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  return !((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) && msg.wParam == VK_F5);
}

}  // namespace

void RunWithProgress(HWND owner, const std::wstring& caption, const std::wstring& label,
                     const std::function<void(const storetool::Progress&)>& job) {
  common::Handle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!finished) {
    // No event to wait on: the work runs here, without a bar.
    job({});
    return;
  }
  auto shared = std::make_shared<Shared>();
  const bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  ProgressWindow progress;
  bool opened = false;  // once: a window the system refuses is not asked for again
  common::WaitingMessages waiting;
  {
    common::Worker worker;
    HANDLE event = finished.get();
    worker.Post([&job, shared, event] {
      try {
        job([shared](size_t done, size_t total) {
          shared->total = total;
          shared->done = done;
        });
      } catch (...) {
        shared->error = std::current_exception();
      }
      SetEvent(event);
    });
    for (;;) {
      const DWORD woke = MsgWaitForMultipleObjectsEx(1, &event, kTickMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke == WAIT_OBJECT_0) break;
      waiting.Dispatch([owner](const MSG& msg) { return HeldBack(msg, owner); });
      const size_t total = shared->total;
      if (total > kProgressShownAbove && !opened) {
        opened = true;
        progress.Open(owner, caption, label);
      }
      if (progress.hwnd()) progress.Show(shared->done, total);
    }
  }
  // The owner first, so that the activation goes back to it.
  if (ownerEnabled) EnableWindow(owner, TRUE);
  if (progress.hwnd()) DestroyWindow(progress.hwnd());
  waiting.PostQuitAgain();
  if (shared->error) std::rethrow_exception(shared->error);
}

}  // namespace kernel
