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
#include "sentrix/app/resource.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const wchar_t* kMailKey = L"Software\\VB and VBA Program Settings\\Sentrix\\Mail";
constexpr const char* kUser = "orvane-mailer";
constexpr const char* kPassword = "p\xc3\xa4ss w0rd:=";
constexpr const char* kSender = "orvane@users.test";
constexpr const char* kRecipient = "feedback@corvel.test";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A Windows path as the Unix programs Wine starts see it.
std::string UnixPath(const std::wstring& path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  auto convert = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return "";
  char* unix = convert(path.c_str());
  if (!unix) return "";
  std::string out(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

fs::path NewTempFolder(const wchar_t* prefix) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static std::atomic<int> serial{0};
  fs::path folder = fs::path(temp) / (std::wstring(prefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                      std::to_wstring(++serial) + L"-" + std::to_wstring(GetTickCount()));
  fs::create_directories(folder);
  return folder;
}

// aiosmtpd in a process of its own. Wine starts a Unix program without a
// handle to it, so it is ended through its folder (and ends by itself).
class SmtpServer {
 public:
  // kStartTls offers STARTTLS with a certificate of its own for
  // "localhost" and takes the login only after it; kTlsFromStart speaks
  // TLS from the first byte with such a certificate; kPlain offers the
  // login in the clear, as a downgraded server does.
  enum class Mode { kPlain, kStartTls, kTlsFromStart };
  explicit SmtpServer(Mode mode = Mode::kPlain) : folder_(NewTempFolder(L"orvane-smtp-")) {
    const char* modeSwitch = mode == Mode::kStartTls ? " --tls" : mode == Mode::kTlsFromStart ? " --tls-from-start" : "";
    const std::wstring script = harness::TestBinFolder() + L"\\app_smtp_server.py";
    const std::string commandLine = "/usr/bin/python3 \"" + UnixPath(script) + "\" \"" + UnixPath(folder_.wstring()) +
                                    "\" " + kUser + " \"" + kPassword + "\"" + modeSwitch;
    std::wstring line = common::Widen(commandLine);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(L"Z:\\usr\\bin\\python3", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                       &pi)) {
      if (pi.hProcess) CloseHandle(pi.hProcess);
      if (pi.hThread) CloseHandle(pi.hThread);
    }
    harness::WaitFor([&] { return fs::exists(folder_ / L"port"); }, 30s);
    const std::string port = ReadFile(folder_ / L"port");
    port_ = port.empty() ? 0 : std::stoi(port);
  }
  ~SmtpServer() {
    std::ofstream(folder_ / L"stop").put('\n');
    // The folder goes once the server has ended (it holds this test's
    // output open while it runs).
    harness::WaitFor([&] { return fs::exists(folder_ / L"stopped"); }, 10s);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  int port() const { return port_; }
  // The SHA-256 of the server's certificate in hex, with TLS.
  std::string CertificateSha256() const { return ReadFile(folder_ / L"cert.sha256"); }
  // One line for each login the server was offered.
  std::string Logins() const { return ReadFile(folder_ / L"logins"); }

  struct Message {
    std::string login, tls, from, to, raw, headers, body;
  };
  std::vector<Message> Messages() const {
    std::vector<Message> messages;
    for (int n = 1;; ++n) {
      const fs::path m = folder_ / (L"message-" + std::to_wstring(n));
      if (!fs::exists(m)) break;
      messages.push_back({ReadFile(m / L"login"), ReadFile(m / L"tls"), ReadFile(m / L"from"), ReadFile(m / L"to"), ReadFile(m / L"raw"),
                          ReadFile(m / L"headers"), ReadFile(m / L"body")});
    }
    return messages;
  }
  bool WaitForMessages(size_t count) const {
    return harness::WaitFor([&] { return Messages().size() >= count; }, 20s);
  }

 private:
  fs::path folder_;
  int port_ = 0;
};

// A scripted peer on a free port of 127.0.0.1 for the faults.
enum class Fault {
  kCloseAfterGreeting,
  kRejectRecipient,
  kSilent,
  kOneByteAtATime,         // a whole conversation, each reply a byte at a time
  kMultiLine,              // multi-line greeting and replies
  kMultiLineRejectBytes,   // RCPT refused in a multi-line reply, a byte at a time
  kEndlessLine,
  kLoginWithoutStartTls,    // AUTH LOGIN offered, STARTTLS left out
  kStartTlsThenNoHandshake, // STARTTLS offered and answered, then no TLS at all
};

class ScriptedPeer {
 public:
  explicit ScriptedPeer(Fault fault) : fault_(fault) {
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    int size = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    listen(listener_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedPeer() {
    stop_ = true;
    closesocket(listener_);
    thread_.join();
  }
  int port() const { return port_; }
  int connections() const { return connections_; }
  bool connected() const { return open_; }
  std::vector<std::string> Commands() const {
    std::lock_guard<std::mutex> guard(lock_);
    return commands_;
  }

 private:
  void Serve() {
    while (!stop_) {
      SOCKET client = accept(listener_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      ++connections_;
      open_ = true;
      Converse(client);
      closesocket(client);
      open_ = false;
    }
  }
  bool Say(SOCKET client, const std::string& text) {
    const bool slow = fault_ == Fault::kOneByteAtATime || fault_ == Fault::kMultiLineRejectBytes;
    if (!slow) return send(client, text.data(), static_cast<int>(text.size()), 0) == static_cast<int>(text.size());
    for (char c : text) {
      if (send(client, &c, 1, 0) != 1) return false;
      Sleep(1);
    }
    return true;
  }
  // One line of the client, or false when it closed (bounded waits, so
  // that the peer ends with the test).
  bool Line(SOCKET client, std::string& pending, std::string& line) {
    for (int rounds = 0; rounds < 3000 && !stop_; ++rounds) {
      const size_t end = pending.find("\r\n");
      if (end != std::string::npos) {
        line = pending.substr(0, end);
        pending.erase(0, end + 2);
        return true;
      }
      fd_set read;
      FD_ZERO(&read);
      FD_SET(client, &read);
      timeval wait{0, 20000};
      if (select(0, &read, nullptr, nullptr, &wait) <= 0) continue;
      char buffer[4096];
      const int got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      pending.append(buffer, static_cast<size_t>(got));
    }
    return false;
  }
  void Note(const std::string& command) {
    std::lock_guard<std::mutex> guard(lock_);
    commands_.push_back(command);
  }
  void Converse(SOCKET client) {
    const bool multi = fault_ == Fault::kMultiLine || fault_ == Fault::kMultiLineRejectBytes;
    if (fault_ == Fault::kSilent) {
      std::string pending, line;
      while (Line(client, pending, line)) Note(line);
      return;
    }
    if (fault_ == Fault::kEndlessLine) {
      Say(client, "220 ");
      const std::string filler(1024, 'x');
      for (int i = 0; i < 4096 && !stop_; ++i)
        if (!Say(client, filler)) break;
      return;
    }
    if (!Say(client, multi ? "220-peer.test\r\n220-scripted\r\n220 ready\r\n" : "220 peer.test ready\r\n")) return;
    if (fault_ == Fault::kCloseAfterGreeting) return;
    std::string pending, line;
    bool data = false;
    while (Line(client, pending, line)) {
      if (data) {
        if (line == ".") {
          data = false;
          Note(".");
          if (!Say(client, multi ? "250-queued\r\n250 as 1\r\n" : "250 queued\r\n")) return;
        }
        continue;
      }
      Note(line);
      const std::string verb = line.substr(0, 4);
      std::string reply;
      if (verb == "EHLO") reply = multi ? "250-peer.test\r\n250-8BITMIME\r\n250-SIZE 1000000\r\n250 HELP\r\n"
                                  : fault_ == Fault::kLoginWithoutStartTls ? "250-peer.test\r\n250 AUTH LOGIN\r\n"
                                  : fault_ == Fault::kStartTlsThenNoHandshake
                                      ? "250-peer.test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"
                                      : "250 peer.test\r\n";
      else if (line == "STARTTLS" && fault_ == Fault::kStartTlsThenNoHandshake) {
        // Plain text where the handshake should come: no TLS, whatever follows.
        if (!Say(client, "220 go ahead\r\n")) return;
        reply = "250 this is not TLS\r\n";
      }
      else if (verb == "AUTH") reply = "334 VXNlcm5hbWU6\r\n";
      else if (verb == "MAIL") reply = "250 ok\r\n";
      else if (verb == "RCPT")
        reply = fault_ == Fault::kRejectRecipient ? "550 no such user\r\n"
                : fault_ == Fault::kMultiLineRejectBytes ? "550-no such user\r\n550 here\r\n"
                                                         : "250 ok\r\n";
      else if (verb == "DATA") {
        reply = "354 go ahead\r\n";
        data = true;
      } else if (verb == "QUIT") {
        Say(client, "221 bye\r\n");
        return;
      } else reply = "500 what\r\n";
      if (!Say(client, reply)) return;
    }
  }

  Fault fault_;
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<bool> open_{false};
  mutable std::mutex lock_;
  std::vector<std::string> commands_;
};

class FeedbackE2E : public apptest::SentrixRunFixture {
 protected:
  FeedbackE2E() {
    WSADATA wsa{};
    WSAStartup(MAKEWORD(2, 2), &wsa);
    RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey);
  }
  ~FeedbackE2E() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey);
    WSACleanup();
  }

  // With the account and its password, over `security`.
  static void Configure(int port, const char* timeoutSeconds = "5", const char* host = "localhost",
                        const char* security = "STARTTLS") {
    auto set = [](const char* key, const std::string& value) {
      ASSERT_TRUE(common::SaveSetting("Sentrix", "Mail", key, value)) << key;
    };
    set("Host", host);
    set("Port", std::to_string(port));
    set("Security", security);
    set("Account", kUser);
    set("Sender", kSender);
    set("Recipient", kRecipient);
    set("TimeoutSeconds", timeoutSeconds);
    ASSERT_TRUE(sentrix::SaveMailPassword(kPassword));
  }
  // A relay that takes mail without a login, in the clear ("None").
  static void ConfigureWithoutAccount(int port, const char* timeoutSeconds = "5") {
    Configure(port, timeoutSeconds, "127.0.0.1", "None");
    ASSERT_TRUE(common::DeleteSetting("Sentrix", "Mail", "Account"));
    ASSERT_TRUE(sentrix::DeleteMailPassword());
  }
  // Trusts the server's own certificate by its pin.
  static void Pin(const SmtpServer& server) {
    ASSERT_TRUE(common::SaveSetting("Sentrix", "Mail", "CertificateSha256", server.CertificateSha256()));
  }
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
    EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackFailedText);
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
    EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackFailedText);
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
    EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackFailedText);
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
  };
  const Case cases[] = {
      {"close after the greeting", Fault::kCloseAfterGreeting, false},
      {"550 on RCPT", Fault::kRejectRecipient, false},
      {"silence", Fault::kSilent, false},
      {"an endless line", Fault::kEndlessLine, false},
      {"a refusal in many lines, a byte at a time", Fault::kMultiLineRejectBytes, false},
      {"replies a byte at a time", Fault::kOneByteAtATime, true},
      {"multi-line replies", Fault::kMultiLine, true},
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
    EXPECT_EQ(AnswerBox(dialog), c.sent ? sentrix::kFeedbackSentText : sentrix::kFeedbackFailedText);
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

TEST_F(FeedbackE2E, EmptyTextOpensNoConnection) {
  ScriptedPeer peer(Fault::kMultiLine);
  ConfigureWithoutAccount(peer.port());
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  for (const wchar_t* empty : {L"", L"  \r\n\t"}) {
    Type(dialog, empty);
    DWORD_PTR result = 0;
    // Sent: handled when it returns, and no box holds it up.
    ASSERT_TRUE(SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0, SMTO_NORMAL, 10000, &result));
    EXPECT_EQ(harness::FindProcessWindow(run_.id(), L"#32770", L"Orvane"), nullptr);
    EXPECT_TRUE(IsWindow(dialog));
  }
  // The sentinel: a real send afterwards is the only connection the peer saw.
  TypeAndSend(dialog, L"now with text");
  EXPECT_EQ(AnswerBox(dialog), sentrix::kFeedbackSentText);
  EXPECT_EQ(peer.connections(), 1);
}

TEST_F(FeedbackE2E, MissingSettingsAreSaidPlainlyAndNothingConnects) {
  ScriptedPeer peer(Fault::kMultiLine);
  HWND dialog = StartAndOpenFeedback();
  ASSERT_NE(dialog, nullptr);
  TypeAndSend(dialog, L"anyone there?");
  EXPECT_EQ(AnswerBox(dialog), L"Feedback cannot be sent: the mail settings Host, Sender, Recipient are missing or wrong.");
  EXPECT_EQ(TextOf(dialog), L"anyone there?");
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
