// Sentrix's dialogs driven with real keys (SendInput) as a Windows user
// drives them: Esc closes each one, Enter presses its default button (OK
// in the About box, not "Web Page"), Tab moves through the Mail settings
// window in reading order, and the access keys reach their fields.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kMailKey = L"Software\\VB and VBA Program Settings\\Sentrix\\Mail";

void Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

// One key pressed and let go, with Alt or Shift held when asked.
void Press(WORD vk, WORD held = 0) {
  if (held) Key(held, false);
  Key(vk, false);
  Key(vk, true);
  if (held) Key(held, true);
}

// The dialog comes to the front by itself, as the user opened it from the
// tray while working in another window: else the keys go elsewhere.
bool InFront(HWND dialog) {
  return harness::WaitFor([&] { return GetForegroundWindow() == dialog; }, 10s);
}

// The dialog's control that has the focus (the dialog runs on another thread).
int FocusedId(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info) || !info.hwndFocus) return 0;
  HWND focus = info.hwndFocus;
  // A combo box's edit or list belongs to the combo box.
  while (focus && GetParent(focus) != dialog) focus = GetParent(focus);
  return focus ? GetDlgCtrlID(focus) : 0;
}

bool WaitForFocus(HWND dialog, int id) {
  return harness::WaitFor([&] { return FocusedId(dialog) == id; }, 5s);
}

bool Gone(HWND dialog) { return harness::WaitFor([&] { return !IsWindow(dialog); }, 5s); }

class DialogKeysTest : public apptest::ServiceWindowFixture {
 protected:
  DialogKeysTest() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey);
    process_.mailer = std::make_unique<sentrix::FeedbackMailer>();
  }
  ~DialogKeysTest() override { RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey); }
  void SetUp() override { Create(); }

  // Opens the dialog from `id` and, in front, runs `keys`; a dialog the
  // keys left open is cancelled, so that the test goes on.
  void WithKeys(UINT id, const wchar_t* title, const std::function<void(HWND)>& keys) {
    WithDialog(id, title, [&](HWND dialog) {
      ASSERT_TRUE(InFront(dialog)) << "the dialog takes the keys";
      keys(dialog);
      if (IsWindow(dialog)) apptest::CancelDialog(dialog);
    });
  }
};

TEST_F(DialogKeysTest, EscClosesEveryDialog) {
  const std::vector<apptest::MenuDialog> cases = apptest::MenuDialogs();
  for (const apptest::MenuDialog& c : cases) {
    SCOPED_TRACE(std::wstring(c.title));
    WithKeys(c.id, c.title, [&](HWND dialog) {
      Press(VK_ESCAPE);
      EXPECT_TRUE(Gone(dialog)) << "Esc closed it";
    });
    EXPECT_TRUE(IsWindowEnabled(hwnd()));
  }
  EXPECT_EQ(common::GetSetting("Sentrix", "Mail", "Host", "<none>"), "<none>") << "Esc saves nothing";
}

// The Quick Tips come by themselves after start, owned by the desktop.
class QuickTipsKeysTest : public DialogKeysTest {
 protected:
  QuickTipsKeysTest() { process_.options.Set(sentrix::Option::hasRegSuccess, false); }
};

TEST_F(QuickTipsKeysTest, EscAndEnterCloseTheQuickTips) {
  for (WORD key : {WORD{VK_ESCAPE}, WORD{VK_RETURN}}) {
    SCOPED_TRACE(key);
    if (key == VK_RETURN) SetTimer(hwnd(), 16, 10, nullptr);  // shown again, as at the next start
    apptest::ServeWhile([&] {
      HWND tips = apptest::WaitForOwnWindow(L"#32770", L"Orvane Quick Tips", 10s);
      ASSERT_NE(tips, nullptr);
      ASSERT_TRUE(InFront(tips));
      if (key == VK_RETURN) {
        EXPECT_EQ(LOWORD(SendMessageW(tips, DM_GETDEFID, 0, 0)), IDOK) << "\"&Close\" is the default";
      }
      Press(key);
      EXPECT_TRUE(Gone(tips));
      if (IsWindow(tips)) PostMessageW(tips, WM_COMMAND, IDOK, 0);
    });
  }
}

TEST_F(DialogKeysTest, EnterPressesTheDefaultButton) {
  // About: OK, which closes the box, and never the web page.
  WithKeys(32805, L"About Orvane Professional", [&](HWND dialog) {
    EXPECT_EQ(LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_TRUE(WaitForFocus(dialog, IDOK));
    Press(VK_RETURN);
    EXPECT_TRUE(Gone(dialog)) << "Enter was OK";
  });
  // The log viewer: Enter in a date lists the period.
  process_.listLog = [](HWND, const std::string&, const std::string&, uint32_t&) { return true; };
  WithKeys(32794, L"Orvane Log", [&](HWND dialog) {
    const size_t before = process_.Calls().size();
    Press(VK_RETURN);
    EXPECT_TRUE(harness::WaitFor([&] { return process_.Calls().size() > before; }, 5s)) << "Enter listed";
    EXPECT_TRUE(IsWindow(dialog));
  });
  // The feedback window: Enter in the text makes a new line.
  WithKeys(32812, L"Send feedback to Corvel", [&](HWND dialog) {
    EXPECT_TRUE(WaitForFocus(dialog, IDC_FEEDBACK_TEXT));
    Press('A');
    Press(VK_RETURN);
    Press('B');
    EXPECT_TRUE(harness::WaitFor([&] { return apptest::TextOf(GetDlgItem(dialog, IDC_FEEDBACK_TEXT)) == L"a\r\nb"; }, 5s))
        << common::Narrow(apptest::TextOf(GetDlgItem(dialog, IDC_FEEDBACK_TEXT)));
    EXPECT_TRUE(IsWindow(dialog));
  });
  // Mail settings: Enter is OK, which checks the form first.
  WithKeys(32830, sentrix::kMailSettingsTitle, [&](HWND dialog) {
    EXPECT_TRUE(WaitForFocus(dialog, IDC_MAIL_HOST));
    Press(VK_RETURN);
    EXPECT_EQ(harness::DismissMessageBox(L"Orvane", 10s, GetCurrentProcessId()),
              L"Write the name of the mail server, for example smtp.example.com.");
    EXPECT_TRUE(IsWindow(dialog)) << "the window stays for the mend";
  });
}

TEST_F(DialogKeysTest, TabMovesThroughTheMailSettingsInReadingOrder) {
  WithKeys(32830, sentrix::kMailSettingsTitle, [&](HWND dialog) {
    const int order[] = {IDC_MAIL_HOST,   IDC_MAIL_SECURITY, IDC_MAIL_PORT, IDC_MAIL_ACCOUNT,
                         IDC_MAIL_PASSWORD, IDC_MAIL_SENDER, IDC_MAIL_RECIPIENT, IDC_MAIL_TEST,
                         IDC_MAIL_RESULT, IDOK,              IDCANCEL,      IDC_MAIL_HOST};
    ASSERT_TRUE(WaitForFocus(dialog, order[0]));
    for (size_t i = 1; i < std::size(order); ++i) {
      Press(VK_TAB);
      EXPECT_TRUE(WaitForFocus(dialog, order[i])) << "step " << i << ": " << FocusedId(dialog);
    }
    Press(VK_TAB, VK_SHIFT);
    EXPECT_TRUE(WaitForFocus(dialog, IDCANCEL)) << "Shift+Tab goes back";
  });
}

TEST_F(DialogKeysTest, AccessKeysReachTheirFields) {
  struct Step {
    WORD key;
    int focused;
  };
  struct Case {
    UINT id;
    const wchar_t* title;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {32794, L"Orvane Log", {{'F', IDC_LOG_TO}, {'I', IDC_LOG_FROM}}},
      {32830,
       sentrix::kMailSettingsTitle,
       {{'W', IDC_MAIL_PASSWORD},
        {'R', IDC_MAIL_RECIPIENT},
        {'N', IDC_MAIL_SENDER},
        {'A', IDC_MAIL_ACCOUNT},
        {'P', IDC_MAIL_PORT},
        {'E', IDC_MAIL_SECURITY},
        {'S', IDC_MAIL_HOST}}},
      {32812, L"Send feedback to Corvel", {{'Y', IDC_FEEDBACK_TEXT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.title));
    WithKeys(c.id, c.title, [&](HWND dialog) {
      for (const Step& step : c.steps) {
        Press(step.key, VK_MENU);
        EXPECT_TRUE(WaitForFocus(dialog, step.focused)) << "Alt+" << static_cast<char>(step.key) << ": "
                                                       << FocusedId(dialog);
      }
    });
  }
  // Alt+T in the feedback window opens the Mail settings over it.
  WithKeys(32812, L"Send feedback to Corvel", [&](HWND dialog) {
    Press('T', VK_MENU);
    HWND settings = apptest::WaitForOwnWindow(L"#32770", sentrix::kMailSettingsTitle, 10s);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GetWindow(settings, GW_OWNER), dialog);
    EXPECT_EQ(window_->mailSettingsWindow(), settings);
    ASSERT_TRUE(InFront(settings));
    Press(VK_ESCAPE);
    EXPECT_TRUE(Gone(settings));
    EXPECT_TRUE(IsWindow(dialog)) << "Esc closed only the Mail settings";
  });
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
