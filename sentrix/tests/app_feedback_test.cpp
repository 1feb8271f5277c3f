// The feedback window in this process, on the service window: its
// controls, one window for two requests, and shutdown ending it before the
// mailer and the store go.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <functional>

#include "sentrix/app/feedback_dialog.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using apptest::FakeProcess;
using sentrix::Option;
using namespace std::chrono_literals;

class FeedbackWindowTest : public ::testing::Test {
 protected:
  FeedbackWindowTest() : process_(folder_.folder()) {
    process_.options.Set(Option::hasRegSuccess, true);
    process_.mailer = std::make_unique<sentrix::FeedbackMailer>();
  }
  ~FeedbackWindowTest() override {
    window_.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  void SetUp() override {
    ASSERT_TRUE(sentrix::ServiceWindow::RegisterClass(GetModuleHandleW(nullptr)));
    window_ = std::make_unique<sentrix::ServiceWindow>(GetModuleHandleW(nullptr), process_, &apptest::RecordingNotify);
    ASSERT_TRUE(window_->Create(L"Orvane Console"));
    window_->StartServices();
  }
  HWND hwnd() const { return window_->hwnd(); }

  // Opens the window from `id` and runs `work` with it on another thread
  // while this thread serves the modal loop; `work` must end the window.
  void WithFeedback(UINT id, const std::function<void(HWND dialog)>& work) {
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    apptest::ServeWhile([&] {
      HWND dialog = apptest::WaitForOwnWindow(L"#32770", L"Send feedback to Corvel");
      if (!dialog) {
        ADD_FAILURE() << "no feedback window";
        return;
      }
      work(dialog);
    });
  }
  static void EndIt(HWND dialog) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    harness::WaitFor([&] { return !IsWindow(dialog); }, 10s);
  }

  apptest::ProbeFolder folder_;
  FakeProcess process_;
  std::unique_ptr<sentrix::ServiceWindow> window_;
};

std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return text;
}

TEST_F(FeedbackWindowTest, OpensFromBothMenusWithItsTextBoxAndButtons) {
  for (UINT id : {32811u, 32812u}) {
    SCOPED_TRACE(id);
    WithFeedback(id, [&](HWND dialog) {
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), hwnd());
      EXPECT_EQ(window_->feedbackWindow(), dialog);
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDOK)), L"Send Feedback");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDCANCEL)), L"Cancel");
      HWND edit = GetDlgItem(dialog, IDC_FEEDBACK_TEXT);
      const LONG style = GetWindowLongW(edit, GWL_STYLE);
      EXPECT_NE(style & ES_MULTILINE, 0);
      EXPECT_NE(style & ES_WANTRETURN, 0) << "Enter makes a new line";
      EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(sentrix::kFeedbackTextLimit));
      EXPECT_TRUE(TextOf(edit).empty());
      EndIt(dialog);
    });
    EXPECT_EQ(window_->feedbackWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hwnd()));
  }
}

BOOL CALLBACK CountFeedbackWindows(HWND window, LPARAM count) {
  wchar_t cls[16] = {}, title[64] = {};
  GetClassNameW(window, cls, 16);
  GetWindowTextW(window, title, 64);
  if (std::wstring(cls) == L"#32770" && std::wstring(title) == L"Send feedback to Corvel")
    ++*reinterpret_cast<int*>(count);
  return TRUE;
}

TEST_F(FeedbackWindowTest, SecondRequestBringsTheOpenWindowForward) {
  WithFeedback(32812, [&](HWND dialog) {
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(32811, 0), 0);
    // Handled in order: once the console shows, the second request was.
    PostMessageW(hwnd(), 0xFFFB, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(harness::WaitFor([&] { return IsWindowVisible(hwnd()) != FALSE; }, 10s));
    int windows = 0;
    EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), &CountFeedbackWindows,
                      reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 1);
    EndIt(dialog);
  });
}

TEST_F(FeedbackWindowTest, ShutdownEndsTheOpenWindowBeforeTheMailerAndTheStore) {
  HWND seen = nullptr;
  WithFeedback(32812, [&](HWND dialog) {
    seen = dialog;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd(), WM_DESTROY, 0, 0, SMTO_NORMAL, 10000, &result);
    harness::WaitFor([&] { return !IsWindow(dialog); }, 10s);
  });
  EXPECT_FALSE(IsWindow(seen));
  const auto calls = process_.Calls();
  for (const char* call : {"destroy mailer", "close store"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "close store with a dialog open"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "destroy mailer with a dialog open"), calls.end());
  EXPECT_EQ(process_.mailer, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
