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

using apptest::TextOf;

class FeedbackWindowTest : public apptest::ServiceWindowFixture {
 protected:
  FeedbackWindowTest() { process_.mailer = std::make_unique<sentrix::FeedbackMailer>(); }
  void SetUp() override { Create(); }

  // Opens the window from `id` and runs `work` with it on another thread
  // while this thread serves the modal loop; `work` must end the window.
  void WithFeedback(UINT id, const std::function<void(HWND dialog)>& work) {
    WithDialog(id, L"Send feedback to Corvel", work);
  }
};

TEST_F(FeedbackWindowTest, OpensFromBothMenusWithItsTextBoxAndButtons) {
  for (UINT id : {32811u, 32812u}) {
    SCOPED_TRACE(id);
    WithFeedback(id, [&](HWND dialog) {
      EXPECT_EQ(GetWindow(dialog, GW_OWNER), hwnd());
      EXPECT_EQ(window_->feedbackWindow(), dialog);
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDOK)), L"&Send Feedback");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_FEEDBACK_SETTINGS)), L"Mail se&ttings...");
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_FEEDBACK_LABEL)).rfind(L"&Your message to Corvel", 0), 0u)
          << "a label over the text box says what to write";
      EXPECT_EQ(TextOf(GetDlgItem(dialog, IDCANCEL)), L"Cancel");
      HWND edit = GetDlgItem(dialog, IDC_FEEDBACK_TEXT);
      const LONG style = GetWindowLongW(edit, GWL_STYLE);
      EXPECT_NE(style & ES_MULTILINE, 0);
      EXPECT_NE(style & ES_WANTRETURN, 0) << "Enter makes a new line";
      EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), static_cast<LRESULT>(sentrix::kFeedbackTextLimit));
      EXPECT_TRUE(TextOf(edit).empty());
      apptest::CancelDialog(dialog);
    });
    EXPECT_EQ(window_->feedbackWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(hwnd()));
  }
}

TEST_F(FeedbackWindowTest, SecondRequestBringsTheOpenWindowForward) {
  ExpectASecondRequestLeavesOne(32812, 32811, L"Send feedback to Corvel");
}

TEST_F(FeedbackWindowTest, ShutdownEndsTheOpenWindowBeforeTheMailerAndTheStore) {
  EXPECT_TRUE(ShutDownWithTheDialogOpen(32812, L"Send feedback to Corvel"));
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
