// The mail servers of Sentrix's mail tests: Debian's aiosmtpd in a process
// of its own (run by /usr/bin/python3), plain, with STARTTLS or with TLS
// from the start, and small scripted peers on this process's sockets for
// the faults a real server would not show.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/wine_harness.h"

namespace mailtest {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

inline constexpr const wchar_t* kMailKey = L"Software\\VB and VBA Program Settings\\Sentrix\\Mail";
inline constexpr const char* kUser = "orvane-mailer";
inline constexpr const char* kPassword = "p\xc3\xa4ss w0rd:=";
inline constexpr const char* kSender = "orvane@users.test";
inline constexpr const char* kRecipient = "feedback@corvel.test";

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A Windows path as the Unix programs Wine starts see it.
inline std::string UnixPath(const std::wstring& path) {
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

inline fs::path NewTempFolder(const wchar_t* prefix) {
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

// A TCP socket bound to a free port of 127.0.0.1, with that port.
inline SOCKET BoundLoopbackSocket(int& port) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int size = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  port = ntohs(address.sin_port);
  return s;
}

class ScriptedPeer {
 public:
  explicit ScriptedPeer(Fault fault) : fault_(fault) {
    listener_ = BoundLoopbackSocket(port_);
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

// sentrix.exe in a test install with the mail settings of each test,
// removed before and after.
class MailRunFixture : public apptest::SentrixRunFixture {
 protected:
  MailRunFixture() {
    WSADATA wsa{};
    WSAStartup(MAKEWORD(2, 2), &wsa);
    RegDeleteTreeW(HKEY_CURRENT_USER, kMailKey);
  }
  ~MailRunFixture() override {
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
};

}  // namespace mailtest
