// Taking the front: the focus click lands only where the point shows the
// window itself, never on a window that covers it or lies under it; a grid
// form shown in front is topmost only until its first activation and keeps
// its focus across activations; a second start finds the first one's window.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/grid_form.h"
#include "common/win32/handles.h"
#include "common/win32/window_base.h"
#include "tests/harness/click_counter.h"
#include "tests/harness/icon_match.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;

namespace {

using harness::Around;
using harness::ClickCounter;

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 5s) {
  return harness::WaitFor(
      [&] {
        harness::PumpMessages();
        return cond();
      },
      deadline, 10ms);
}

bool Topmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

class GridFormFront : public ::testing::Test {
 protected:
  void SetUp() override {
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    // The sentinel sits in a corner, above everything; the window that has
    // the front at first sits in another corner; the target has a title bar.
    ASSERT_TRUE(sentinel_.Open(L"sentinel", {cx - 60, cy - 60, cx - 10, cy - 10}, WS_POPUP | WS_BORDER, WS_EX_TOPMOST));
    ASSERT_TRUE(other_.Open(L"other", {10, cy - 60, 60, cy - 10}, WS_POPUP | WS_BORDER));
    ASSERT_TRUE(target_.Open(L"target", {cx / 2 - 200, cy / 2 - 150, cx / 2 + 200, cy / 2 + 150}, WS_OVERLAPPEDWINDOW));
    ASSERT_TRUE(TakeFrontTo(other_.hwnd()));
  }

  static bool TakeFrontTo(HWND window) {
    SetForegroundWindow(window);
    return PumpUntil([&] { return GetForegroundWindow() == window; });
  }

  // Clicks the sentinel and waits until it has the click: the input is
  // handled in order, so any click made before it has been handled too.
  void ClickSentinel() { ASSERT_TRUE(harness::ClickAndWait(sentinel_)) << "the sentinel's click arrives"; }

  ClickCounter sentinel_, other_, target_;
};

}  // namespace

TEST_F(GridFormFront, TheTitleBarsMiddleIsOnTheWindowAndAWindowWithoutOneHasNone) {
  const auto bar = common::TitleBarMiddleOf(target_.hwnd());
  ASSERT_TRUE(bar.has_value());
  RECT window{}, client{};
  GetWindowRect(target_.hwnd(), &window);
  GetClientRect(target_.hwnd(), &client);
  POINT clientTop{0, 0};
  ClientToScreen(target_.hwnd(), &clientTop);
  EXPECT_GT(bar->x, window.left);
  EXPECT_LT(bar->x, window.right);
  EXPECT_GT(bar->y, window.top) << "below the top edge";
  EXPECT_LT(bar->y, clientTop.y) << "above the client area";
  EXPECT_EQ(SendMessageW(target_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(bar->x, bar->y)), HTCAPTION);
  EXPECT_FALSE(common::TitleBarMiddleOf(other_.hwnd()).has_value()) << "a popup without a caption";
}

TEST_F(GridFormFront, NoClickWhereThePointShowsAnotherWindow) {
  const POINT bar = *common::TitleBarMiddleOf(target_.hwnd());
  struct Case {
    const char* what;
    bool coverTheBar;  // a topmost window over the point, else the target hidden over another
  };
  for (const Case& c : {Case{"a window over the title bar", true}, Case{"a hidden window over another", false}}) {
    target_.clicks = 0;
    ShowWindow(target_.hwnd(), c.coverTheBar ? SW_SHOWNOACTIVATE : SW_HIDE);
    ClickCounter there;
    ASSERT_TRUE(there.Open(L"there", Around(bar, 20), WS_POPUP | WS_BORDER, c.coverTheBar ? WS_EX_TOPMOST : 0))
        << c.what;
    ASSERT_EQ(GetAncestor(WindowFromPoint(bar), GA_ROOT), there.hwnd()) << c.what;
    POINT before{}, after{};
    GetCursorPos(&before);
    EXPECT_FALSE(common::ClickToTakeFocus(target_.hwnd(), bar)) << c.what;
    GetCursorPos(&after);
    EXPECT_EQ(after.x, before.x) << c.what << ": the pointer stays";
    EXPECT_EQ(after.y, before.y) << c.what;
    ASSERT_NO_FATAL_FAILURE(ClickSentinel());
    EXPECT_EQ(there.clicks, 0) << c.what;
    EXPECT_EQ(target_.clicks, 0) << c.what;
    EXPECT_EQ(other_.clicks, 0) << c.what;
  }
  EXPECT_FALSE(common::ClickToTakeFocus(nullptr, bar)) << "no window";
}

TEST_F(GridFormFront, AClickOnTheUncoveredTitleBarTakesTheFrontAndThePointerGoesBack) {
  const POINT bar = *common::TitleBarMiddleOf(target_.hwnd());
  const POINT start{GetSystemMetrics(SM_CXSCREEN) / 4, GetSystemMetrics(SM_CYSCREEN) / 4};
  SetCursorPos(start.x, start.y);
  ASSERT_TRUE(common::ClickToTakeFocus(target_.hwnd(), bar));
  EXPECT_TRUE(PumpUntil([&] { return target_.clicks == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == target_.hwnd(); }));
  EXPECT_TRUE(PumpUntil([&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == start.x && p.y == start.y;
  })) << "the pointer goes back";
  ASSERT_NO_FATAL_FAILURE(ClickSentinel());
  EXPECT_EQ(target_.clicks, 1);
  EXPECT_EQ(other_.clicks, 0);
}

namespace {

constexpr int kGridId = 10;
constexpr int kBoxId = 11;

// The smallest grid form: a grid and a text box that takes the first focus.
class TestForm : public common::GridForm {
 public:
  ~TestForm() override {
    if (HWND self = hwnd()) DestroyWindow(self);
  }
  bool Open(int icon = 0) {
    common::GridFormFrame frame;
    frame.title = L"Orvane grid form test";
    frame.icon = icon;
    frame.twips = {6000, 4500};
    frame.minimumTwips = {3000, 2000};
    if (!CreateForm(GetModuleHandleW(nullptr), frame)) return false;
    if (!CreateGrid(kGridId, L"Test", {{L"Text", 100, true, false}})) return false;
    box_ = Child(hwnd(), L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kBoxId, WS_EX_CLIENTEDGE);
    UseMessageFont({box_});
    SetFirstFocus(box_);
    StartLayout();
    grid_.SetRows({{1, {"one"}}, {2, {"two"}}});
    return true;
  }
  void Show() { ShowInFront(SW_SHOW); }
  HWND box() const { return box_; }
  int reloads = 0;

 private:
  void PlaceControls() override {
    Place(box_, 60, 60, 2000, 330);
    Place(grid_.hwnd(), 60, 500, 4000, 2500);
  }
  void Reload() override { ++reloads; }
  void Close() override { DestroyWindow(hwnd()); }
  bool OnKeyDown(HWND, WPARAM) override { return false; }
  HWND box_ = nullptr;
};

}  // namespace

TEST_F(GridFormFront, AFormShownInFrontIsTopmostUntilActivatedAndGetsItsFocusBack) {
  // Its own show, without the activation it takes: topmost, so that no
  // other program's window hides it meanwhile.
  TestForm form;
  ASSERT_TRUE(form.Open());
  EXPECT_FALSE(IsWindowVisible(form.hwnd())) << "created hidden";
  form.Show();
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form.hwnd(); }));
  EXPECT_FALSE(Topmost(form.hwnd())) << "the first activation ends the topmost state";
  EXPECT_EQ(GetFocus(), form.box()) << "the first focus";

  // The focus moves to the grid; another window takes the front and gives
  // it back: the grid has the focus again.
  SetFocus(form.grid().listView());
  ASSERT_TRUE(TakeFrontTo(other_.hwnd()));
  ASSERT_TRUE(TakeFrontTo(form.hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == form.grid().listView(); }));

  // A control that is disabled meanwhile does not get it: the first one does.
  ASSERT_TRUE(TakeFrontTo(other_.hwnd()));
  EnableWindow(form.grid().hwnd(), FALSE);
  EnableWindow(form.grid().listView(), FALSE);
  ASSERT_TRUE(TakeFrontTo(form.hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == form.box(); }));
  EnableWindow(form.grid().listView(), TRUE);
  EnableWindow(form.grid().hwnd(), TRUE);

  // No click was needed: nothing else was clicked.
  ASSERT_NO_FATAL_FAILURE(ClickSentinel());
  EXPECT_EQ(other_.clicks, 0);
  EXPECT_EQ(target_.clicks, 0);
}

TEST_F(GridFormFront, TheFormKeepsItsTwipsItsMinimumAndF5Reloads) {
  TestForm form;
  ASSERT_TRUE(form.Open());
  const UINT dpi = common::DpiOf(form.hwnd());
  RECT r{};
  GetWindowRect(form.hwnd(), &r);
  EXPECT_EQ(r.right - r.left, MulDiv(6000, static_cast<int>(dpi), 1440));
  EXPECT_EQ(r.bottom - r.top, MulDiv(4500, static_cast<int>(dpi), 1440));
  MINMAXINFO info{};
  SendMessageW(form.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, MulDiv(3000, static_cast<int>(dpi), 1440));
  EXPECT_EQ(info.ptMinTrackSize.y, MulDiv(2000, static_cast<int>(dpi), 1440));
  wchar_t cls[64] = {};
  GetClassNameW(form.hwnd(), cls, 64);
  EXPECT_STREQ(cls, L"ThunderRT6FormDC");

  // F5's release, typed in a control (through the loop's first look) or
  // posted to the window; its press and other keys read nothing.
  MSG typed{form.box(), WM_KEYUP, VK_F5, 0, 0, {}};
  EXPECT_TRUE(form.PreTranslate(typed));
  MSG press{form.box(), WM_KEYDOWN, VK_F5, 0, 0, {}};
  EXPECT_FALSE(form.PreTranslate(press));
  MSG elsewhere{other_.hwnd(), WM_KEYUP, VK_F5, 0, 0, {}};
  EXPECT_FALSE(form.PreTranslate(elsewhere)) << "another window's key";
  SendMessageW(form.hwnd(), WM_KEYUP, VK_F5, 0);
  SendMessageW(form.hwnd(), WM_KEYUP, VK_F4, 0);
  EXPECT_EQ(form.reloads, 2);
}

TEST_F(GridFormFront, AFormWithoutAnIconOfItsOwnShowsTheSystemsApplicationIcon) {
  const int stock = static_cast<int>(reinterpret_cast<UINT_PTR>(IDI_APPLICATION));
  // No icon named, and one this program does not hold.
  for (int icon : {0, 4321}) {
    TestForm form;
    ASSERT_TRUE(form.Open(icon)) << icon;
    for (WPARAM which : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
      const auto shown = reinterpret_cast<HICON>(SendMessageW(form.hwnd(), WM_GETICON, which, 0));
      EXPECT_NE(shown, nullptr) << icon << ", size " << which;
      EXPECT_TRUE(harness::IconMatchesResource(shown, nullptr, stock)) << icon << ", size " << which;
    }
  }
}

namespace {

int broughtAfter = 0;  // how many looks until a first start's window is there
int looks = 0;
bool FirstStartsWindow() { return ++looks >= broughtAfter; }
bool NoWindow() {
  ++looks;
  return false;
}

}  // namespace

TEST(GridFormStart, AFirstStartClaimsTheNameAndASecondOneWaitsForItsWindow) {
  const std::wstring name = L"Local\\Orvane grid form start test " + std::to_wstring(GetCurrentProcessId());
  common::Handle first;
  looks = 0;
  EXPECT_FALSE(common::BringForwardOrClaim(name.c_str(), &NoWindow, first)) << "nothing runs: this start goes on";
  EXPECT_TRUE(first.valid());
  EXPECT_EQ(looks, 1);

  // A second start while the first one is still making its window: it looks
  // again until the window is there.
  common::Handle second;
  looks = 0;
  broughtAfter = 3;
  EXPECT_TRUE(common::BringForwardOrClaim(name.c_str(), &FirstStartsWindow, second));
  EXPECT_EQ(looks, 3);

  // A window found at once: no name is claimed.
  common::Handle third;
  looks = 0;
  broughtAfter = 1;
  EXPECT_TRUE(common::BringForwardOrClaim(L"Local\\Orvane grid form unclaimed test", &FirstStartsWindow, third));
  EXPECT_FALSE(third.valid());
}
