// Taking the front at the editor's start: the click that takes the input
// focus lands only on the window itself, never on one that covers it.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "common/win32/window_base.h"
#include "kernel/bring_to_front.h"
#include "kernel/frm_commands.h"
#include "kernel/tests/kernel_test_support.h"

using kerneltest::PumpUntil;

namespace {

constexpr wchar_t kClass[] = L"OrvaneClickCounter";

// A window that counts the left clicks it gets.
class ClickCounter : public common::WindowBase {
 public:
  bool Open(const wchar_t* title, RECT place, DWORD exStyle = 0, HWND parent = nullptr) {
    WNDCLASSEXW wc{};
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kClass;
    if (!RegisterClassOnce(wc)) return false;
    const DWORD style = (parent ? WS_CHILD : WS_POPUP | WS_BORDER) | WS_VISIBLE;
    return Create(exStyle, kClass, title, style, place.left, place.top, place.right - place.left,
                  place.bottom - place.top, parent, nullptr, wc.hInstance) != nullptr;
  }
  int clicks = 0;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_LBUTTONDOWN) {
      ++clicks;
      return 0;
    }
    return DefaultProcedure(msg, wp, lp);
  }
};

POINT MiddleOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2};
}

RECT Around(POINT p, int half) { return {p.x - half, p.y - half, p.x + half, p.y + half}; }

INPUT MouseAt(POINT p, DWORD flags) {
  const int vw = GetSystemMetrics(SM_CXVIRTUALSCREEN), vh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(p.x - GetSystemMetrics(SM_XVIRTUALSCREEN), 65535, vw - 1);
  in.mi.dy = MulDiv(p.y - GetSystemMetrics(SM_YVIRTUALSCREEN), 65535, vh - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | flags;
  return in;
}

class FocusClick : public ::testing::Test {
 protected:
  void SetUp() override {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The sentinel sits in a corner, above everything; the window that has
    // the front at first sits in the other corner.
    ASSERT_TRUE(sentinel_.Open(L"sentinel", {cx - 60, cy - 60, cx - 10, cy - 10}, WS_EX_TOPMOST));
    ASSERT_TRUE(other_.Open(L"other", {10, 10, 60, 60}));
    ASSERT_TRUE(target_.Open(L"target", {cx / 2 - 200, cy / 2 - 150, cx / 2 + 200, cy / 2 + 150}));
    SetForegroundWindow(other_.hwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other_.hwnd(); }));
  }

  // Clicks the sentinel and waits until it has the click: the input is
  // handled in order, so any click made before it has been handled too.
  void ClickSentinel() {
    const int before = sentinel_.clicks;
    const POINT p = MiddleOf(sentinel_.hwnd());
    INPUT events[2] = {MouseAt(p, MOUSEEVENTF_LEFTDOWN), MouseAt(p, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(2, events, sizeof(INPUT)), 2u);
    ASSERT_TRUE(PumpUntil([&] { return sentinel_.clicks > before; })) << "the sentinel's click arrives";
  }

  ClickCounter sentinel_, other_, target_;
};

}  // namespace

TEST_F(FocusClick, AWindowOverTheMiddleGetsNoClick) {
  ClickCounter cover;
  ASSERT_TRUE(cover.Open(L"cover", Around(MiddleOf(target_.hwnd()), 30), WS_EX_TOPMOST));
  ASSERT_EQ(WindowFromPoint(MiddleOf(target_.hwnd())), cover.hwnd());
  POINT before{}, after{};
  GetCursorPos(&before);
  EXPECT_FALSE(kernel::ClickToTakeFocus(target_.hwnd()));
  GetCursorPos(&after);
  EXPECT_EQ(after.x, before.x) << "the pointer stays";
  EXPECT_EQ(after.y, before.y);
  ASSERT_NO_FATAL_FAILURE(ClickSentinel());
  EXPECT_EQ(cover.clicks, 0);
  EXPECT_EQ(target_.clicks, 0);
}

TEST_F(FocusClick, AHiddenWindowIsNotClickedThrough) {
  ShowWindow(target_.hwnd(), SW_HIDE);
  ClickCounter below;
  ASSERT_TRUE(below.Open(L"below", Around(MiddleOf(target_.hwnd()), 30)));
  EXPECT_FALSE(kernel::ClickToTakeFocus(target_.hwnd()));
  ASSERT_NO_FATAL_FAILURE(ClickSentinel());
  EXPECT_EQ(below.clicks, 0);
}

TEST_F(FocusClick, WithNothingOverItTheWindowOrItsChildIsClickedAndTakesTheFront) {
  for (bool childInTheMiddle : {false, true}) {
    target_.clicks = 0;
    ClickCounter child;
    if (childInTheMiddle) {
      RECT client{};
      GetClientRect(target_.hwnd(), &client);
      POINT centre{client.right / 2, client.bottom / 2};
      ASSERT_TRUE(child.Open(L"child", Around(centre, 40), 0, target_.hwnd()));
    }
    SetForegroundWindow(other_.hwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other_.hwnd(); }));
    const POINT start{GetSystemMetrics(SM_CXSCREEN) / 4, GetSystemMetrics(SM_CYSCREEN) - 20};
    SetCursorPos(start.x, start.y);

    ASSERT_TRUE(kernel::ClickToTakeFocus(target_.hwnd())) << childInTheMiddle;
    ClickCounter& clicked = childInTheMiddle ? child : target_;
    EXPECT_TRUE(PumpUntil([&] { return clicked.clicks == 1; })) << childInTheMiddle;
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == target_.hwnd(); })) << childInTheMiddle;
    EXPECT_TRUE(PumpUntil([&] {
      POINT p{};
      GetCursorPos(&p);
      return p.x == start.x && p.y == start.y;
    })) << "the pointer goes back";
    ASSERT_NO_FATAL_FAILURE(ClickSentinel());
    EXPECT_EQ(other_.clicks, 0);
    if (childInTheMiddle) {
      EXPECT_EQ(target_.clicks, 0);
    }
  }
}

TEST_F(FocusClick, NoClickWhenTheSystemLetsTheWindowToTheFront) {
  kernel::TakeTheFront(target_.hwnd());
  EXPECT_EQ(GetForegroundWindow(), target_.hwnd());
  EXPECT_EQ(GetWindowLongPtrW(target_.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "not left topmost";
  ASSERT_NO_FATAL_FAILURE(ClickSentinel());
  EXPECT_EQ(target_.clicks, 0);
}

TEST_F(FocusClick, TheEditorTakesTheFrontAndTheTreeTheFocusWithoutClickingOthers) {
  // Over the middle of the screen, where the editor opens.
  ClickCounter cover;
  const POINT centre{GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2};
  ASSERT_TRUE(cover.Open(L"cover", Around(centre, 30), WS_EX_TOPMOST));
  kernel::ModStructs state;
  state.quitWithLastForm = false;
  kerneltest::ClearKernelSettings();
  {
    kernel::FrmCommands form(state);
    ASSERT_TRUE(form.Create());
    form.Load();
    EXPECT_EQ(GetForegroundWindow(), form.hwnd());
    EXPECT_EQ(GetFocus(), form.controls().TreeView);
    EXPECT_EQ(GetWindowLongPtrW(form.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    ASSERT_NO_FATAL_FAILURE(ClickSentinel());
    EXPECT_EQ(cover.clicks, 0);
    EXPECT_EQ(target_.clicks, 0);
    // The sentinel's click took the activation; coming back, the focus
    // returns to the tree, not to the form itself.
    ASSERT_NE(GetForegroundWindow(), form.hwnd());
    SetForegroundWindow(form.hwnd());
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == form.controls().TreeView; }));
  }
  kerneltest::ClearKernelSettings();
}
