// The Quick Tips window shown one second after start, its check box, and
// the picture of the key table.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "common/win32/dpi.h"
#include "sentrix/app/quick_tips_picture.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using sentrix::Option;
using namespace std::chrono_literals;

class QuickTipsTest : public apptest::ServiceWindowFixture {
 protected:
  // The Quick Tips come unless hasRegSuccess is on.
  QuickTipsTest() { process_.options.Set(Option::hasRegSuccess, false); }

  harness::Probe probe_;
};

struct Seen {
  bool shown = false;
  bool ownerless = false;
  std::wstring closeText, boxText;
  SIZE picture{};
  UINT dpi = 96;
};

// Waits for the Quick Tips, notes how they look, clicks the check box
// `clicks` times and closes them with `how` (IDOK or WM_CLOSE).
void HandleQuickTips(Seen* seen, int clicks, UINT how, std::chrono::milliseconds deadline = 10s) {
  HWND dialog = apptest::WaitForOwnWindow(L"#32770", L"Orvane Quick Tips", deadline);
  if (!dialog) return;
  seen->shown = true;
  seen->ownerless = GetWindow(dialog, GW_OWNER) == nullptr;
  wchar_t text[128] = {};
  GetWindowTextW(GetDlgItem(dialog, IDOK), text, 128);
  seen->closeText = text;
  GetWindowTextW(GetDlgItem(dialog, 1025), text, 128);
  seen->boxText = text;
  RECT picture{};
  GetClientRect(GetDlgItem(dialog, 1026), &picture);
  seen->picture = SIZE{picture.right, picture.bottom};
  seen->dpi = common::DpiOf(dialog);
  for (int i = 0; i < clicks; ++i) SendMessageW(GetDlgItem(dialog, 1025), BM_CLICK, 0, 0);
  if (how == WM_CLOSE) PostMessageW(dialog, WM_CLOSE, 0, 0);
  else PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(dialog); }, 5s);
}

TEST_F(QuickTipsTest, ShownAfterStartWithPictureCloseAndCheckBox) {
  Create();
  Seen seen;
  apptest::ServeWhile([&] { HandleQuickTips(&seen, 0, IDOK); });
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(seen.ownerless) << "owned by the desktop";
  EXPECT_EQ(seen.closeText, L"&Close");
  EXPECT_EQ(seen.boxText, L"&Don't show me this again");
  EXPECT_EQ(seen.picture.cx, common::Scaled(596, seen.dpi));
  EXPECT_EQ(seen.picture.cy, common::Scaled(366, seen.dpi));
  EXPECT_FALSE(process_.options.On(Option::hasRegSuccess));
  // One shot: the timer is gone after its tick.
  EXPECT_FALSE(KillTimer(window_->hwnd(), 16));
}

TEST_F(QuickTipsTest, EachClickOnTheCheckBoxInvertsTheOption) {
  struct Case {
    int clicks;
    UINT how;
    bool expected;
  };
  const Case cases[] = {{1, IDOK, true}, {2, IDOK, false}, {3, WM_CLOSE, true}, {0, WM_CLOSE, false}};
  Create();
  KillTimer(window_->hwnd(), 16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks);
    process_.options.Set(Option::hasRegSuccess, false);
    Seen seen;
    PostMessageW(window_->hwnd(), WM_TIMER, 16, 0);
    apptest::ServeWhile([&] { HandleQuickTips(&seen, c.clicks, c.how); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(process_.options.On(Option::hasRegSuccess), c.expected);
  }
  // The choice is saved with the other options at shutdown.
  SendMessageW(window_->hwnd(), WM_DESTROY, 0, 0);
  EXPECT_FALSE(process_.saved.On(Option::hasRegSuccess));
}

TEST_F(QuickTipsTest, NotShownWhenTheOptionIsOn) {
  process_.options.Set(Option::hasRegSuccess, true);
  Create();
  KillTimer(window_->hwnd(), 16);
  // Were the window to open, the send below would stay in it until the
  // helper closes it; its return is the sign that the tick was handled.
  std::atomic<bool> sent{false};
  bool shown = false;
  std::thread helper([&] {
    harness::WaitFor([&] {
      HWND tips = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", L"Orvane Quick Tips");
      if (tips && IsWindowVisible(tips)) {
        shown = true;
        PostMessageW(tips, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return true;
      }
      return sent.load();
    });
  });
  SendMessageW(window_->hwnd(), WM_TIMER, 16, 0);
  sent = true;
  helper.join();
  EXPECT_FALSE(shown);
}

// The picture drawn into a bitmap on a magenta ground.
apptest::Pixels Picture(int width, int height, const RECT& area) {
  return apptest::Pixels(width, height, [&](HDC dc) { sentrix::DrawQuickTipsPicture(dc, area); });
}

bool IsWhite(COLORREF c) { return GetRValue(c) > 230 && GetGValue(c) > 230 && GetBValue(c) > 230; }
bool IsMagenta(COLORREF c) { return c == apptest::Pixels::kNotDrawn; }
bool IsKeycap(COLORREF c) { return c == RGB(236, 238, 244); }

TEST(QuickTipsPicture, TitleKeyTableAndBackground) {
  const apptest::Pixels p = Picture(596, 366, RECT{0, 0, 596, 366});
  EXPECT_EQ(p.Count(RECT{0, 0, 596, 366}, IsMagenta), 0) << "the whole area is drawn";
  EXPECT_GT(p.Count(RECT{150, 10, 446, 46}, IsWhite), 100) << "a title";
  // Six rows of keycaps, each with the Ctrl key's face.
  for (int row = 0; row < 6; ++row) {
    const int top = 86 + row * 38;
    EXPECT_GT(p.Count(RECT{30, top + 3, 76, top + 23}, IsKeycap), 100) << "row " << row;
    EXPECT_GT(p.Count(RECT{290, top, 586, top + 26}, IsWhite), 20) << "meaning of row " << row;
  }
  const COLORREF corner = p.At(2, 2);
  EXPECT_LT(GetRValue(corner), 60);
  EXPECT_GT(GetBValue(corner), GetRValue(corner)) << "a dark blue ground";
}

TEST(QuickTipsPicture, DrawsOnlyInsideItsArea) {
  const apptest::Pixels p = Picture(700, 420, RECT{50, 30, 646, 396});
  EXPECT_EQ(p.Count(RECT{0, 0, 700, 30}, IsMagenta), 700 * 30);
  EXPECT_EQ(p.Count(RECT{0, 396, 700, 420}, IsMagenta), 700 * 24);
  EXPECT_EQ(p.Count(RECT{0, 30, 50, 396}, IsMagenta), 50 * 366);
  EXPECT_EQ(p.Count(RECT{50, 30, 646, 396}, IsMagenta), 0);
}

TEST(QuickTipsPicture, ScalesWithItsArea) {
  const apptest::Pixels p = Picture(1192, 732, RECT{0, 0, 1192, 732});
  EXPECT_EQ(p.Count(RECT{0, 0, 1192, 732}, IsMagenta), 0);
  EXPECT_GT(p.Count(RECT{60, 2 * 86 + 6, 152, 2 * 86 + 46}, IsKeycap), 400) << "first row's Ctrl key, twice as big";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
