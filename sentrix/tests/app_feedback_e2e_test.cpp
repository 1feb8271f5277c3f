// The feedback window of sentrix.exe against a real SMTP server (Debian's
// aiosmtpd with LOGIN authentication, run by /usr/bin/python3) and against
// small scripted peers for the faults: one mail delivered with its
// envelope, login, header and body, over STARTTLS and over TLS from the
// start; no password ever to a server that is not encrypted; pasted
// commands that stay text; each fault gives the failure box with the text
// kept; an empty text opens no connection; and a silent server never
// delays a shortcut typed meanwhile.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "sentrix/app/feedback_dialog.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/app/resource.h"
#include "sentrix/mailer/smtp_conversation.h"
#include "sentrix/tests/app_smtp_peers.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
using namespace mailtest;

class FeedbackE2E : public MailRunFixture {
 protected:
  HWND OpenFeedback(HWND window, UINT id = 32812) { return OpenDialog(window, id, L"Send feedback to Corvel"); }
  // Starts Sentrix and opens the feedback window from `id`; null when either did not show.
  HWND StartAndOpenFeedback(UINT id = 32812) {
    window_ = StartSentrix();
    return window_ ? OpenFeedback(window_, id) : nullptr;
  }
  static void Type(HWND dialog, const std::wstring& text) {
    SendMessageW(GetDlgItem(dialog, IDC_FEEDBACK_TEXT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  static std::wstring TextOf(HWND dialog) {
    std::wstring text(4096, L'\0');
    const LRESULT n = SendMessageW(GetDlgItem(dialog, IDC_FEEDBACK_TEXT), WM_GETTEXT, text.size(),
                                   reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
  }
  static void ClickSend(HWND dialog) { PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0); }
  static void TypeAndSend(HWND dialog, const std::wstring& text) {
    Type(dialog, text);
    ClickSend(dialog);
  }

  harness::Probe probe_;
  HWND window_ = nullptr;  // the service window, once started
};

TEST_F(FeedbackE2E, OneMessageArrivesWithItsEnvelopeLoginHeaderAndBody) {
  SmtpServer server(SmtpServer::Mode::kStartTls);
  ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
  Configure(server.port());
  Pin(server);
  HWND dialog = StartAndOpenFeedback(32811);
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = L"Hello Corvel,\r\n.\r\n.hidden\r\ncaf\u00e9 \u20ac 100% = fine\r\nbye";
  TypeAndSend(dialog, text);
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s)) << "success closes the window";
  ASSERT_TRUE(server.WaitForMessages(1));
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  const auto& m = messages[0];
  EXPECT_EQ(m.login, kUser);
  EXPECT_EQ(m.tls, "1");
  // The password the server took is kept protected, never in the clear.
  const std::string kept = common::GetSetting("Sentrix", "Mail", "Password");
  EXPECT_FALSE(kept.empty());
  EXPECT_EQ(kept.find(kPassword), std::string::npos);
  EXPECT_EQ(kept.find("cMOkc3MgdzByZDo9"), std::string::npos) << "nor its Base64";
  EXPECT_EQ(m.from, kSender);
  EXPECT_EQ(m.to, kRecipient);
  for (const char* header :
       {"From: <orvane@users.test>\n", "To: <feedback@corvel.test>\n", "Subject: Orvane Feedback\n",
        "MIME-Version: 1.0\n", "Content-Type: text/plain; charset=UTF-8\n",
        "Content-Transfer-Encoding: quoted-printable\n"})
    EXPECT_NE(m.headers.find(header), std::string::npos) << header << m.headers;
  // The date carries its zone: "Date: Tue, 08 Dec 2026 21:47:48 +0100".
  const size_t date = m.headers.find("Date: ");
  ASSERT_NE(date, std::string::npos);
  const std::string dateLine = m.headers.substr(date, m.headers.find('\n', date) - date);
  ASSERT_EQ(dateLine.size(), 37u) << dateLine;
  EXPECT_TRUE(dateLine[32] == '+' || dateLine[32] == '-') << dateLine;
  const std::string expectedBody = "Orvane Feedback\r\nDate and time:" + dateLine.substr(6) + "\r\nSubject:" +
                                   common::Narrow(text) + "\r\n";
  EXPECT_EQ(m.body, expectedBody);
  // The lines "." and ".hidden" arrived as typed: dot-stuffed on the way, unstuffed by the server.
  EXPECT_NE(m.body.find("\r\n.\r\n.hidden\r\n"), std::string::npos);
  EXPECT_TRUE(run_.Running());
}

TEST_F(FeedbackE2E, PastedCommandsAndBareLineEndsGiveOneMessageToTheRecipientOnly) {
  SmtpServer server;
  ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
  ConfigureWithoutAccount(server.port());
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  // An edit keeps bare CR and LF as given; what a paste could bring.
  const std::wstring text =
      L"first\n.\nMAIL FROM:<evil@attacker.test>\rRCPT TO:<victim@elsewhere.test>\n\rDATA\nSubject: spam\n\n.\r\nQUIT";
  TypeAndSend(dialog, text);
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  ASSERT_TRUE(server.WaitForMessages(1));
  const auto messages = server.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].to, kRecipient);
  EXPECT_EQ(messages[0].from, kSender);
  EXPECT_NE(messages[0].body.find("first\r\n.\r\nMAIL FROM:<evil@attacker.test>\r\nRCPT TO:<victim@elsewhere.test>"
                                  "\r\n\r\nDATA\r\nSubject: spam\r\n\r\n.\r\nQUIT\r\n"),
            std::string::npos)
      << messages[0].body;
}

TEST_F(FeedbackE2E, StartTlsOrTlsFromTheStartThenTheLoginAndTheMail) {
  struct Case {
    const char* name;
    SmtpServer::Mode mode;
    const char* security;
  };
  const Case cases[] = {
      {"STARTTLS", SmtpServer::Mode::kStartTls, "STARTTLS"},
      {"TLS from the start", SmtpServer::Mode::kTlsFromStart, "TLS"},
  };
  HWND window = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpServer server(c.mode);
    ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
    Configure(server.port(), "5", "localhost", c.security);
    // No trusted root vouches for the test's own certificate: it is pinned.
    Pin(server);
    if (!window) window = StartSentrix();
    ASSERT_NE(window, nullptr);
    HWND dialog = OpenFeedback(window);
    ASSERT_NE(dialog, nullptr);
    TypeAndSend(dialog, L"over TLS");
    EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
    ASSERT_TRUE(server.WaitForMessages(1));
    const auto m = server.Messages()[0];
    EXPECT_EQ(m.tls, "1");
    EXPECT_EQ(m.login, kUser) << "the server takes a login only over TLS";
    EXPECT_NE(m.body.find("Subject:over TLS\r\n"), std::string::npos);
    EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
  }
}

// A server that offers the login in the clear, a peer that leaves STARTTLS
// out, and one that offers it and then fails the handshake: none of them
// ever sees AUTH or the password.
TEST_F(FeedbackE2E, ADowngradedServerNeverReceivesThePassword) {
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  {
    SCOPED_TRACE("aiosmtpd offering LOGIN without TLS");
    SmtpServer server;
    ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
    Configure(server.port(), "5", "127.0.0.1");
    HWND dialog = OpenFeedback(window);
    ASSERT_NE(dialog, nullptr);
    TypeAndSend(dialog, L"not in the clear");
    EXPECT_EQ(AnswerBox(dialog), sentrix::FeedbackFailedText(mailer::kNotEncryptedText));
    EXPECT_EQ(TextOf(dialog), L"not in the clear");
    EXPECT_EQ(server.Logins(), "") << "no login was offered to it";
    EXPECT_TRUE(server.Messages().empty());
    ASSERT_TRUE(apptest::CancelDialog(dialog));
  }
  for (Fault fault : {Fault::kLoginWithoutStartTls, Fault::kStartTlsThenNoHandshake}) {
    SCOPED_TRACE(static_cast<int>(fault));
    ScriptedPeer peer(fault);
    Configure(peer.port(), "3", "127.0.0.1");
    HWND dialog = OpenFeedback(window);
    ASSERT_NE(dialog, nullptr);
    TypeAndSend(dialog, L"not to a downgraded server");
    const std::wstring box = AnswerBox(dialog);
    EXPECT_EQ(box.rfind(sentrix::FeedbackFailedText("") + L"\n\nThe reason: ", 0), 0u) << common::Narrow(box);
    if (fault == Fault::kLoginWithoutStartTls) {
      EXPECT_EQ(box, sentrix::FeedbackFailedText(mailer::kNotEncryptedText));
    }
    EXPECT_EQ(peer.connections(), 1);
    const auto commands = peer.Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands[0], "EHLO [127.0.0.1]");
    for (const std::string& command : commands) {
      EXPECT_NE(command.rfind("AUTH", 0), 0u) << command;
      EXPECT_EQ(command.find("cMOkc3MgdzByZDo9"), std::string::npos) << "never the password's Base64";
    }
    if (fault == Fault::kStartTlsThenNoHandshake) {
      EXPECT_NE(std::find(commands.begin(), commands.end(), "STARTTLS"), commands.end());
    }
    ASSERT_TRUE(apptest::CancelDialog(dialog));
  }
}

TEST_F(FeedbackE2E, UntrustedOrOtherCertificateGivesTheFailureBoxAndNoLogin) {
  SmtpServer server(SmtpServer::Mode::kStartTls);
  ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
  Configure(server.port(), "5", "localhost");
  HWND window = StartSentrix();
  ASSERT_NE(window, nullptr);
  // Unpinned, no trusted root vouches for it; pinned, it is not that certificate.
  for (const char* pin : {"", "aa:bb:cc:dd:ee:ff:00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff:00:11:22:33:44:55:66:77:88:99"}) {
    SCOPED_TRACE(pin);
    ASSERT_TRUE(common::SaveSetting("Sentrix", "Mail", "CertificateSha256", pin));
    HWND dialog = OpenFeedback(window);
    ASSERT_NE(dialog, nullptr);
    TypeAndSend(dialog, L"to a server nobody vouches for");
    const std::wstring box = AnswerBox(dialog);
    EXPECT_EQ(box.rfind(sentrix::FeedbackFailedText("") + L"\n\nThe reason: the server's certificate ", 0), 0u)
        << common::Narrow(box);
    EXPECT_EQ(TextOf(dialog), L"to a server nobody vouches for");
    ASSERT_TRUE(apptest::CancelDialog(dialog));
  }
  EXPECT_TRUE(server.Messages().empty()) << "no login and no mail without a trusted certificate";
}

TEST_F(FeedbackE2E, LongTextIsSentCutToItsFirst1023Characters) {
  SmtpServer server;
  ASSERT_NE(server.port(), 0) << "aiosmtpd did not start";
  ConfigureWithoutAccount(server.port());
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  std::wstring text;
  for (int i = 0; text.size() < 2000; ++i) text += L"word " + std::to_wstring(i) + L" \u00e9 ";
  text.resize(2000);
  TypeAndSend(dialog, text);
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  ASSERT_TRUE(server.WaitForMessages(1));
  const std::string body = server.Messages()[0].body;
  const size_t subject = body.find("\r\nSubject:");
  ASSERT_NE(subject, std::string::npos);
  EXPECT_EQ(body.substr(subject + 10), common::Narrow(text.substr(0, 1023)) + "\r\n");
}

TEST_F(FeedbackE2E, EachFaultGivesTheFailureBoxAndKeepsTheText) {
  struct Case {
    const char* name;
    Fault fault;
    bool sent;
    const char* reason;  // the start of the reason the failure box gives
  };
  const Case cases[] = {
      {"close after the greeting", Fault::kCloseAfterGreeting, false, "the server 127.0.0.1:"},
      {"550 on RCPT", Fault::kRejectRecipient, false, "the server refused the recipient address"},
      {"silence", Fault::kSilent, false, "no answer from 127.0.0.1:"},
      {"an endless line", Fault::kEndlessLine, false, "the server's reply could not be read"},
      {"a refusal in many lines, a byte at a time", Fault::kMultiLineRejectBytes, false,
       "the server refused the recipient address"},
      {"replies a byte at a time", Fault::kOneByteAtATime, true, ""},
      {"multi-line replies", Fault::kMultiLine, true, ""},
  };
  HWND window = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPeer peer(c.fault);
    ConfigureWithoutAccount(peer.port(), "2");
    if (!window) window = StartSentrix();
    ASSERT_NE(window, nullptr);
    HWND dialog = OpenFeedback(window);
    ASSERT_NE(dialog, nullptr);
    const std::wstring text = std::wstring(L"Fault case: ") + common::Widen(c.name);
    TypeAndSend(dialog, text);
    const std::wstring box = AnswerBox(dialog);
    if (c.sent) {
      EXPECT_EQ(box, sentrix::kFeedbackSentText);
    } else {
      // The failure text as always, then why.
      EXPECT_EQ(box.rfind(sentrix::FeedbackFailedText("") + L"\n\nThe reason: " + common::Widen(c.reason), 0), 0u)
          << common::Narrow(box);
    }
    EXPECT_EQ(peer.connections(), 1);
    if (c.sent) {
      EXPECT_TRUE(harness::WaitFor([&] { return !IsWindow(dialog); }, 10s));
      const auto commands = peer.Commands();
      ASSERT_FALSE(commands.empty());
      EXPECT_EQ(commands[0], "EHLO [127.0.0.1]") << "EHLO names the local address literal";
      EXPECT_NE(std::find(commands.begin(), commands.end(), "RCPT TO:<feedback@corvel.test>"), commands.end());
      continue;
    }
    EXPECT_TRUE(IsWindow(dialog)) << "a failure keeps the window";
    EXPECT_EQ(TextOf(dialog), text) << "and its text";
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "ready for another try";
    const auto commands = peer.Commands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "DATA"), commands.end()) << "nothing past the fault";
    ASSERT_TRUE(apptest::CancelDialog(dialog));
  }
}

TEST_F(FeedbackE2E, EmptyTextIsSaidAndOpensNoConnection) {
  ScriptedPeer peer(Fault::kMultiLine);
  ConfigureWithoutAccount(peer.port());
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  for (const wchar_t* empty : {L"", L"  \r\n\t"}) {
    Type(dialog, empty);
    ClickSend(dialog);
    EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackEmptyText);
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(peer.connections(), 0);
  }
  // The sentinel: a real send afterwards is the only connection the peer saw.
  TypeAndSend(dialog, L"now with text");
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  EXPECT_EQ(peer.connections(), 1);
}

TEST_F(FeedbackE2E, MissingSettingsAreSaidPlainlyWithTheOfferToSetThem) {
  ScriptedPeer peer(Fault::kMultiLine);
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  TypeAndSend(dialog, L"anyone there?");
  // No: the window stays with its text.
  EXPECT_EQ(AnswerBox(dialog, 30s, IDNO),
            L"Feedback cannot be sent: the mail settings Host, Sender, Recipient are missing or wrong.\n\n"
            L"Open the Mail settings window to set them now?");
  EXPECT_EQ(TextOf(dialog), L"anyone there?");
  EXPECT_EQ(harness::FindProcessWindow(run_.id(), L"#32770", sentrix::kMailSettingsTitle), nullptr);
  // Yes: the Mail settings window opens over the feedback window.
  ClickSend(dialog);
  EXPECT_NE(AnswerBox(dialog, 30s, IDYES), L"");
  HWND settings = apptest::WaitForProcessWindow(run_.id(), L"#32770", sentrix::kMailSettingsTitle, 10s);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(GetWindow(settings, GW_OWNER), dialog);
  ASSERT_TRUE(apptest::CancelDialog(settings));
  ConfigureWithoutAccount(peer.port());
  ClickSend(dialog);
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  EXPECT_EQ(peer.connections(), 1);
}

TEST_F(FeedbackE2E, SilentServerNeverDelaysAShortcutTypedMeanwhileAndCancelEndsIt) {
  // Promptor is the probe here: a shortcut's run is one record.
  apptest::CopyProbeAsPrograms(install_.folder() + L"\\");
  DeleteFileW(install_.Path(L"QUILLFEN.EXE").c_str());
  const int64_t id = install_.AddCommand("run by shortcut", 0, "C:\\none.exe");
  install_.db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", std::string("K2"), id);
  ScriptedPeer peer(Fault::kSilent);
  ConfigureWithoutAccount(peer.port(), "60");
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  TypeAndSend(dialog, L"waiting for a silent server");
  ASSERT_TRUE(harness::WaitFor([&] { return peer.connected(); }, 10s));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK))) << "a second press is refused meanwhile";
  const auto typed = std::chrono::steady_clock::now();
  apptest::TypeChord("K2");
  ASSERT_TRUE(probe_.WaitForRecords(1, 20s));
  EXPECT_TRUE(peer.connected()) << "the shortcut ran while the server was still silent";
  EXPECT_LT(std::chrono::steady_clock::now() - typed, 30s);
  EXPECT_EQ(probe_.Records()[0].commandLine, std::wstring(12, L' ') + L"-" + std::to_wstring(id));
  // Cancel ends the conversation at once, long before its 60 s timeout.
  EXPECT_TRUE(apptest::CancelDialog(dialog));
  EXPECT_TRUE(harness::WaitFor([&] { return !peer.connected(); }, 10s));
  EXPECT_EQ(harness::FindProcessWindow(run_.id(), L"#32770", L"Orvane"), nullptr) << "no box after Cancel";
  // And shutdown with the mailer idle ends Sentrix as always.
  DWORD code = 99;
  EXPECT_TRUE(apptest::EndAsRemoverDoes(run_, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(FeedbackE2E, ShutdownDuringASendEndsTheWindowAndSentrix) {
  ScriptedPeer peer(Fault::kSilent);
  ConfigureWithoutAccount(peer.port(), "60");
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  TypeAndSend(dialog, L"still sending when Remover comes");
  ASSERT_TRUE(harness::WaitFor([&] { return peer.connected(); }, 10s));
  DWORD code = 99;
  EXPECT_TRUE(apptest::EndAsRemoverDoes(run_, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(harness::WaitFor([&] { return !peer.connected(); }, 10s));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
