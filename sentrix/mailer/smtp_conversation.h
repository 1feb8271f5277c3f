// The SMTP conversation of one feedback mail (RFC 5321), over a connection
// that is already open: greeting, EHLO with the local address literal,
// STARTTLS when the server offers it and TLS is at hand, AUTH LOGIN only
// when it is offered and an account is set, MAIL FROM, RCPT TO, DATA and
// the dot-stuffed message. Every reply must carry its expected code; the
// mail counts as sent only at the 250 after the final period.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sentrix/mailer/smtp_reply.h"

namespace mailer {

// The connection as the conversation uses it. Each call returns false when
// the connection failed, was closed, timed out or was cancelled.
class SmtpChannel {
 public:
  virtual ~SmtpChannel() = default;
  // Sends every byte.
  virtual bool Send(std::string_view bytes) = 0;
  // Appends at least one byte that arrived to `into`.
  virtual bool Receive(std::string& into) = 0;
  // Whether this connection can start TLS at all.
  virtual bool CanStartTls() const = 0;
  // The TLS handshake after the server's 220 to STARTTLS; from then on
  // Send and Receive go through it.
  virtual bool StartTls() = 0;
  // The local end's address as an EHLO address literal: "[192.0.2.7]",
  // "[IPv6:2001:db8::7]".
  virtual std::string LocalAddressLiteral() const = 0;
};

struct SmtpAccount {
  std::string user, password;
};

struct SmtpRequest {
  std::string sender, recipient;
  std::optional<SmtpAccount> account;
  // No conversation in the clear: a server that does not offer STARTTLS
  // (or a connection that cannot start it) fails before anything is sent.
  bool requireTls = false;
  // The message (header and body), lines ending with CRLF; it is
  // dot-stuffed and ended here.
  std::string message;
};

enum class SmtpStep { kGreeting, kEhlo, kStartTls, kAuth, kMailFrom, kRcptTo, kData, kMessage, kSent };

struct SmtpOutcome {
  bool sent = false;
  SmtpStep step = SmtpStep::kGreeting;  // the step that failed (kSent when sent)
  int code = 0;                         // the reply code it got, 0 when none came
  // Which way it failed, for tests and diagnosis; never holds the account,
  // the password or the text.
  std::string reason;
};

// Runs the conversation to its end or its first failure. QUIT follows a
// sent mail; its answer does not matter any more.
SmtpOutcome Converse(SmtpChannel& channel, const SmtpRequest& request);

}  // namespace mailer
