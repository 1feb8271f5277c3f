// Taking the front at the editor's start: the click that takes the input
// focus lands only on the window itself, never on one that covers it.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "common/win32/forms.h"
#include "kernel/bring_to_front.h"
#include "kernel/frm_commands.h"
#include "kernel/tests/kernel_test_support.h"
#include "tests/harness/click_counter.h"

using kerneltest::PumpUntil;

namespace {

using harness::Around;
using harness::ClickCounter;

// Top-level windows of these tests: popups with a border.
constexpr DWORD kPopup = WS_POPUP | WS_BORDER;

class FocusClick : public ::testing::Test {
 protected:
  void SetUp() override {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The sentinel sits in a corner, above everything; the window that has
    // the front at first sits in the other corner.
    ASSERT_TRUE(sentinel_.Open(L"sentinel", {cx - 60, cy - 60, cx - 10, cy - 10}, kPopup, WS_EX_TOPMOST));
    ASSERT_TRUE(other_.Open(L"other", {10, 10, 60, 60}, kPopup));
    ASSERT_TRUE(target_.Open(L"target", {cx / 2 - 200, cy / 2 - 150, cx / 2 + 200, cy / 2 + 150}, kPopup));
    SetForegroundWindow(other_.hwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == other_.hwnd(); }));
  }

  // Clicks the sentinel and waits until it has the click: the input is
  // handled in order, so any click made before it has been handled too.
  void ClickSentinel() { ASSERT_TRUE(harness::ClickAndWait(sentinel_)) << "the sentinel's click arrives"; }

  ClickCounter sentinel_, other_, target_;
};

}  // namespace

TEST_F(FocusClick, AWindowOverTheMiddleGetsNoClick) {
  ClickCounter cover;
  ASSERT_TRUE(cover.Open(L"cover", Around(common::MiddleOf(target_.hwnd()), 30), kPopup, WS_EX_TOPMOST));
  ASSERT_EQ(WindowFromPoint(common::MiddleOf(target_.hwnd())), cover.hwnd());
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
  ASSERT_TRUE(below.Open(L"below", Around(common::MiddleOf(target_.hwnd()), 30), kPopup));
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
      ASSERT_TRUE(child.Open(L"child", Around(centre, 40), WS_CHILD, 0, target_.hwnd()));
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
  ASSERT_TRUE(cover.Open(L"cover", Around(centre, 30), kPopup, WS_EX_TOPMOST));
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
