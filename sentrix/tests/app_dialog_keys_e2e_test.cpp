// sentrix.exe's dialogs opened from its menus, as from the tray while the
// user works in another program: each comes to the front by itself, so
// that Esc (a real key, through SendInput) closes it.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;

void Press(WORD vk) {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = vk;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, keys, sizeof keys[0]);
}

class DialogKeysE2E : public apptest::SentrixRunFixture {};

TEST_F(DialogKeysE2E, EachDialogComesToTheFrontAndEscClosesIt) {
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  const std::vector<apptest::MenuDialog> cases = apptest::MenuDialogs();
  for (const apptest::MenuDialog& c : cases) {
    SCOPED_TRACE(std::wstring(c.title));
    HWND dialog = OpenDialog(window, c.id, c.title);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(harness::WaitFor([&] { return GetForegroundWindow() == dialog; }, 10s)) << "in front by itself";
    Press(VK_ESCAPE);
    EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s)) << "Esc closed it";
    if (IsWindow(dialog)) apptest::CancelDialog(dialog);
  }
  EXPECT_TRUE(run_.Running());
}

// The way a user gets there: a right click on the tray icon, the item's
// access key in the menu, then Esc in the box.
TEST_F(DialogKeysE2E, FromTheTrayMenuByItsKeysThenEsc) {
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  struct Case {
    std::vector<WORD> keys;  // in the tray menu
    const wchar_t* title;
  };
  const Case cases[] = {
      {{'A'}, L"About Orvane Professional"},
      {{'V'}, L"Orvane Log"},
      {{'O', 'M'}, sentrix::kMailSettingsTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::wstring(c.title));
    PostMessageW(window, 65531, 0, WM_RBUTTONDOWN);  // the tray icon's callback
    ASSERT_TRUE(harness::WaitFor([&] { return FindWindowW(L"#32768", nullptr) != nullptr; }, 10s)) << "the menu";
    for (WORD key : c.keys) Press(key);
    HWND dialog = apptest::WaitForProcessWindow(run_.id(), L"#32770", c.title, 10s);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(harness::WaitFor([&] { return GetForegroundWindow() == dialog; }, 10s)) << "in front by itself";
    Press(VK_ESCAPE);
    EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s)) << "Esc closed it";
    if (IsWindow(dialog)) apptest::CancelDialog(dialog);
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
