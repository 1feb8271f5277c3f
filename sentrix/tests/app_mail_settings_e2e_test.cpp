// The Mail settings window of sentrix.exe, as a user meets it: opened from
// the tray's options, filled in, a test mail and then a feedback mail to
// aiosmtpd with STARTTLS and with TLS from the start; the saved settings
// and the protected password; the stored password shown as stored, kept,
// replaced and removed; and each kind of bad input with its message.
#include <gtest/gtest.h>

#include <windows.h>

#include "common/win32/settings.h"
#include "sentrix/app/feedback_dialog.h"
#include "sentrix/app/mail_password_switch.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/app/resource.h"
#include "sentrix/tests/app_smtp_peers.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using namespace mailtest;

constexpr UINT kMailSettingsCommand = 32830;  // the tray's Options, "&Mail settings..."

class MailSettingsE2E : public MailRunFixture {
 protected:
  HWND OpenSettings() {
    if (!window_) window_ = StartSentrix();
    return window_ ? OpenDialog(window_, kMailSettingsCommand, sentrix::kMailSettingsTitle) : nullptr;
  }
  static void Set(HWND dialog, int id, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  static std::wstring Get(HWND dialog, int id) { return apptest::TextOf(GetDlgItem(dialog, id)); }
  // Picks an entry of the security box as a user does, with its notification.
  static void ChooseSecurity(HWND dialog, sentrix::MailSecurity security) {
    HWND box = GetDlgItem(dialog, IDC_MAIL_SECURITY);
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(security), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_MAIL_SECURITY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  }
  static void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
  // Clicks "Send a test mail" and waits for its outcome in the window.
  static std::wstring TestMail(HWND dialog) {
    Set(dialog, IDC_MAIL_RESULT, L"");  // the last test's outcome is not this one's
    Click(dialog, IDC_MAIL_TEST);
    std::wstring result;
    harness::WaitFor(
        [&] {
          result = Get(dialog, IDC_MAIL_RESULT);
          return result.rfind(L"The test mail was", 0) == 0;
        },
        40s);
    return result;
  }
  void Fill(HWND dialog, const std::wstring& host, int port, sentrix::MailSecurity security) {
    Set(dialog, IDC_MAIL_HOST, host);
    ChooseSecurity(dialog, security);
    Set(dialog, IDC_MAIL_PORT, std::to_wstring(port));
    Set(dialog, IDC_MAIL_ACCOUNT, common::Widen(kUser));
    Set(dialog, IDC_MAIL_PASSWORD, common::Widen(kPassword));
    Set(dialog, IDC_MAIL_SENDER, common::Widen(kSender));
    Set(dialog, IDC_MAIL_RECIPIENT, common::Widen(kRecipient));
  }
  static std::string Setting(const char* key) { return common::GetSetting("Sentrix", "Mail", key, "<none>"); }

  HWND window_ = nullptr;
};

TEST_F(MailSettingsE2E, SetUpInTheWindowThenATestMailAndAFeedbackMail) {
  struct Case {
    const char* name;
    SmtpServer::Mode mode;
    sentrix::MailSecurity security;
    const wchar_t* usualPort;
    const char* stored;
  };
  const Case cases[] = {
      {"STARTTLS", SmtpServer::Mode::kStartTls, sentrix::MailSecurity::kStartTls, L"587", "STARTTLS"},
      {"TLS from the start", SmtpServer::Mode::kTlsFromStart, sentrix::MailSecurity::kTlsFromStart, L"465", "TLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey);
    SmtpServer server(c.mode);
    ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
    // The administrator's part: the test's own certificate, trusted by its pin.
    Pin(server);
    HWND dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Get(dialog, IDC_MAIL_HOST), L"");
    EXPECT_EQ(Get(dialog, IDC_MAIL_PORT), L"587") << "STARTTLS on 587 unless set";
    EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kNoPasswordNote);
    ChooseSecurity(dialog, c.security);
    EXPECT_EQ(Get(dialog, IDC_MAIL_PORT), c.usualPort) << "the usual port follows the security";
    Fill(dialog, L"localhost", server.port(), c.security);
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result.rfind(L"The test mail was sent.\r\nThe server's last reply: 250", 0), 0u) << common::Narrow(result);
    ASSERT_TRUE(server.WaitForMessages(1));
    const auto test = server.Messages()[0];
    EXPECT_NE(test.headers.find("Subject: Orvane test mail\n"), std::string::npos) << test.headers;
    EXPECT_EQ(test.login, kUser);
    EXPECT_EQ(test.tls, "1");
    EXPECT_EQ(test.to, kRecipient);
    // OK saves what the window shows; the password only protected.
    Click(dialog, IDOK);
    ASSERT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
    EXPECT_EQ(Setting("Host"), "localhost");
    EXPECT_EQ(Setting("Port"), std::to_string(server.port()));
    EXPECT_EQ(Setting("Security"), c.stored);
    EXPECT_EQ(Setting("Account"), kUser);
    EXPECT_EQ(Setting("Sender"), kSender);
    EXPECT_EQ(Setting("Recipient"), kRecipient);
    EXPECT_EQ(Setting("Password").find(kPassword), std::string::npos);
    EXPECT_EQ(sentrix::LoadMailPassword(), std::optional<std::string>(kPassword));
    // And the feedback mail goes the same way.
    HWND feedback = OpenDialog(window_, 32812, L"Send feedback to Corvel");
    ASSERT_NE(feedback, nullptr);
    SendMessageW(GetDlgItem(feedback, IDC_FEEDBACK_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"set up alone"));
    Click(feedback, IDOK);
    EXPECT_EQ(AnswerBox(feedback), sentrix::kFeedbackSentText);
    ASSERT_TRUE(server.WaitForMessages(2));
    const auto mail = server.Messages()[1];
    EXPECT_NE(mail.body.find("Subject:set up alone\r\n"), std::string::npos);
    EXPECT_EQ(mail.login, kUser);
    EXPECT_EQ(mail.tls, "1");
  }
}

TEST_F(MailSettingsE2E, BadFormsAreRefusedBeforeAnythingIsSavedOrSent) {
  ScriptedPeer peer(Fault::kMultiLine);
  HWND dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  struct Case {
    const char* name;
    int field;
    const wchar_t* text;
    bool none;  // security "None"
    const wchar_t* message;
  };
  const Case cases[] = {
      {"no server", IDC_MAIL_HOST, L"", false,
       L"Write the name of the mail server, for example smtp.example.com."},
      {"a port out of range", IDC_MAIL_PORT, L"70000", false,
       L"The port must be a number from 1 to 65535 (587 for STARTTLS, 465 for TLS from the start)."},
      {"a sender that is no address", IDC_MAIL_SENDER, L"me.example.com", false,
       L"The sender \"me.example.com\" is not a mail address (name@example.com)."},
      {"a recipient with a blank", IDC_MAIL_RECIPIENT, L"feed back@corvel.test", false,
       L"The recipient \"feed back@corvel.test\" is not a mail address (name@example.com)."},
      {"no encryption with an account", IDC_MAIL_ACCOUNT, L"someone", true,
       L"Without encryption the password would travel in the clear: choose \"STARTTLS\" or \"TLS from the start\", "
       L"or leave the account empty."},
  };
  for (int button : {IDOK, IDC_MAIL_TEST}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (button == IDOK ? ", OK" : ", test mail"));
      Fill(dialog, L"127.0.0.1", peer.port(), sentrix::MailSecurity::kStartTls);
      if (c.none) ChooseSecurity(dialog, sentrix::MailSecurity::kNone);
      Set(dialog, c.field, c.text);
      Click(dialog, button);
      EXPECT_EQ(AnswerBox(dialog), c.message);
      EXPECT_TRUE(IsWindow(dialog)) << "the window stays for the mend";
      EXPECT_EQ(Setting("Host"), "<none>") << "nothing saved";
      EXPECT_EQ(peer.connections(), 0) << "nothing sent";
    }
  }
  ASSERT_TRUE(apptest::CancelDialog(dialog));
  EXPECT_EQ(Setting("Host"), "<none>") << "Cancel saves nothing";
}

TEST_F(MailSettingsE2E, EachFailureOfATestMailIsSaidInWords) {
  HWND dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  {
    SCOPED_TRACE("a wrong password");
    SmtpServer server(SmtpServer::Mode::kStartTls);
    ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
    Pin(server);
    Fill(dialog, L"localhost", server.port(), sentrix::MailSecurity::kStartTls);
    Set(dialog, IDC_MAIL_PASSWORD, L"not the password");
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result.rfind(L"The test mail was not sent: the server refused the password.\r\nThe server's last reply: 535",
                           0),
              0u)
        << common::Narrow(result);
  }
  {
    SCOPED_TRACE("a server nobody vouches for");
    SmtpServer server(SmtpServer::Mode::kTlsFromStart);
    ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
    ASSERT_TRUE(common::DeleteSetting("Sentrix", "Mail", "CertificateSha256"));
    Fill(dialog, L"localhost", server.port(), sentrix::MailSecurity::kTlsFromStart);
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result.rfind(L"The test mail was not sent: the server's certificate ", 0), 0u) << common::Narrow(result);
    EXPECT_EQ(server.Logins(), "");
  }
  ScriptedPeer refusing(Fault::kRejectRecipient), silent(Fault::kSilent);
  ASSERT_TRUE(common::SaveSetting("Sentrix", "Mail", "TimeoutSeconds", "2"));
  const std::pair<ScriptedPeer*, std::wstring> peers[] = {
      {&refusing,
       L"The test mail was not sent: the server refused the recipient address.\r\nThe server's last reply: 550 no "
       L"such user"},
      {&silent, L"The test mail was not sent: no answer from 127.0.0.1:" + std::to_wstring(silent.port()) +
                    L" within 2 s."},
  };
  for (const auto& [peer, expected] : peers) {
    SCOPED_TRACE(common::Narrow(expected));
    Fill(dialog, L"127.0.0.1", peer->port(), sentrix::MailSecurity::kNone);
    Set(dialog, IDC_MAIL_ACCOUNT, L"");
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result.rfind(expected, 0), 0u) << common::Narrow(result);
    EXPECT_EQ(peer->connections(), 1);
  }
  {
    SCOPED_TRACE("a port where nothing listens");
    int port = 0;
    closesocket(BoundLoopbackSocket(port));  // free again: nothing listens there
    Fill(dialog, L"127.0.0.1", port, sentrix::MailSecurity::kStartTls);
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result, L"The test mail was not sent: 127.0.0.1:" + std::to_wstring(port) + L" refused the connection.")
        << common::Narrow(result);
  }
  {
    SCOPED_TRACE("a server that is not there");
    Fill(dialog, L"nowhere.invalid", 587, sentrix::MailSecurity::kStartTls);
    const std::wstring result = TestMail(dialog);
    EXPECT_EQ(result, L"The test mail was not sent: the server name nowhere.invalid could not be found.") << common::Narrow(result);
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_MAIL_TEST))) << "ready for another try";
  ASSERT_TRUE(apptest::CancelDialog(dialog));
}

TEST_F(MailSettingsE2E, AStoredPasswordIsShownAsStoredKeptReplacedAndRemoved) {
  Configure(587);
  const std::string protectedBefore = Setting("Password");
  HWND dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kPasswordStoredNote);
  EXPECT_NE(GetWindowLongW(GetDlgItem(dialog, IDC_MAIL_PASSWORD), GWL_STYLE) & ES_PASSWORD, 0);
  EXPECT_NE(Get(dialog, IDC_MAIL_PASSWORD), common::Widen(kPassword)) << "never shown back";
  // Untouched, OK keeps it as it was.
  Click(dialog, IDOK);
  ASSERT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
  EXPECT_EQ(Setting("Password"), protectedBefore);
  // A new one replaces it.
  dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  Set(dialog, IDC_MAIL_PASSWORD, L"n3w s\u00e9cret");
  EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kPasswordTypedNote);
  Click(dialog, IDOK);
  ASSERT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
  EXPECT_EQ(sentrix::LoadMailPassword(), std::optional<std::string>("n3w s\xc3\xa9" "cret"));
  // Cleared and saved, it is gone.
  dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kPasswordStoredNote);
  Set(dialog, IDC_MAIL_PASSWORD, L"");
  EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kPasswordRemovedNote);
  Click(dialog, IDOK);
  ASSERT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
  EXPECT_EQ(Setting("Password"), "<none>");
  dialog = OpenSettings();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Get(dialog, IDC_MAIL_PASSWORD_NOTE), sentrix::kNoPasswordNote);
  ASSERT_TRUE(apptest::CancelDialog(dialog));
}

// sentrix.exe /MailPassword with the password on its standard input, as an
// administrator's script gives it: stored protected, then removed by an
// empty line; no window of Sentrix opens.
TEST_F(MailSettingsE2E, ThePasswordComesFromStandardInputNeverFromTheCommandLine) {
  struct Run {
    DWORD code = 99;
    std::string output;
  };
  auto run = [&](const std::string& input) {
    Run result;
    result.code = static_cast<DWORD>(harness::RunCapture(install_.Path(L"sentrix.exe"), L" /MailPassword",
                                                         install_.folder(), &input, result.output, 20s));
    return result;
  };
  const Run stored = run("fr\xc3\xb6m stdin:=\r\nignored second line\r\n");
  EXPECT_EQ(stored.code, 0u) << stored.output;
  EXPECT_EQ(stored.output, "sentrix: the mail password is stored, protected for this user.\r\n");
  EXPECT_EQ(sentrix::LoadMailPassword(), std::optional<std::string>("fr\xc3\xb6m stdin:="));
  EXPECT_EQ(Setting("Password").find("stdin"), std::string::npos) << "protected, never in the clear";
  const Run removed = run("\n");
  EXPECT_EQ(removed.code, 0u) << removed.output;
  EXPECT_EQ(removed.output, "sentrix: the mail password is removed.\r\n");
  EXPECT_EQ(Setting("Password"), "<none>");
}

TEST(MailPasswordSwitch, OnlyTheSwitchItselfAndTheFirstLine) {
  for (const wchar_t* text : {L"/MailPassword", L" /mailpassword ", L"\t/MAILPASSWORD"})
    EXPECT_TRUE(sentrix::IsMailPasswordSwitch(text)) << common::Narrow(text);
  for (const wchar_t* text : {L"", L"/S", L"/MailPassword secret", L"/MailPasswords", L"MailPassword"})
    EXPECT_FALSE(sentrix::IsMailPasswordSwitch(text)) << common::Narrow(text);
  EXPECT_EQ(sentrix::FirstLine("pw\r\nmore"), "pw");
  EXPECT_EQ(sentrix::FirstLine("pw"), "pw");
  EXPECT_EQ(sentrix::FirstLine("\nmore"), "");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
