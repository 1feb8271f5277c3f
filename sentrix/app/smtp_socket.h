// The feedback mailer's connection: a Winsock stream socket that never
// blocks without a bound. Connecting, each send and each wait for a reply
// end at the step timeout or at the conversation's deadline, whichever
// comes first, and at once when the cancel event is set. STARTTLS, or a
// port that speaks TLS from the start, runs the TLS handshake through
// Schannel on the same socket. Each failure is kept in words for the user.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "sentrix/mailer/smtp_conversation.h"

namespace sentrix {

class SchannelTls;

class SocketChannel : public mailer::SmtpChannel {
 public:
  using Clock = std::chrono::steady_clock;

  // `cancel` is a manual-reset event that stays with the caller.
  // `certificateSha256`: see MailSettings.
  SocketChannel(HANDLE cancel, std::chrono::milliseconds stepTimeout, Clock::time_point deadline,
                std::string certificateSha256 = {});
  ~SocketChannel() override;
  SocketChannel(const SocketChannel&) = delete;
  SocketChannel& operator=(const SocketChannel&) = delete;

  // Tries each address of the host in turn; false when none answered.
  // With `tlsFromStart` the TLS handshake follows at once, before the
  // server's greeting (port 465).
  bool Connect(const std::string& host, uint16_t port, bool tlsFromStart = false);

  bool Send(std::string_view bytes) override;
  bool Receive(std::string& into) override;
  bool CanStartTls() const override { return true; }
  bool StartTls() override;
  bool Encrypted() const override { return tls_ != nullptr; }
  std::string Trouble() const override { return trouble_; }
  std::string LocalAddressLiteral() const override;

  // The socket itself, for the TLS layer.
  bool SendRaw(std::string_view bytes);
  bool ReceiveRaw(std::string& into);

 private:
  // Waits for one of `events` (FD_*); false at a timeout, the deadline or
  // the cancel, and on an error of the socket.
  bool Wait(long events);
  void Close();
  // "smtp.example.com:587"
  std::string Peer() const;

  HANDLE cancel_;
  std::chrono::milliseconds stepTimeout_;
  Clock::time_point deadline_;
  SOCKET socket_ = INVALID_SOCKET;
  WSAEVENT event_ = WSA_INVALID_EVENT;
  bool peerClosed_ = false;
  std::string host_;
  uint16_t port_ = 0;
  std::string certificateSha256_;
  std::string trouble_;
  std::unique_ptr<SchannelTls> tls_;
};

}  // namespace sentrix
