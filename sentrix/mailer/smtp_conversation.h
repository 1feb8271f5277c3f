// The SMTP conversation of one feedback mail (RFC 5321), over a connection
// that is already open: greeting, EHLO with the local address literal,
// STARTTLS when the server offers it and TLS is wanted, AUTH LOGIN only
// when it is offered and an account is set, MAIL FROM, RCPT TO, DATA and
// the dot-stuffed message. Every reply must carry its expected code; the
// mail counts as sent only at the 250 after the final period.
//
// No password ever goes over a connection that is not encrypted: with an
// account set, the connection must be TLS from the start or STARTTLS must
// be offered and succeed. A server that leaves STARTTLS out (or a path
// that strips it) ends the conversation before AUTH.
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
  // True once what goes through is encrypted (TLS from the start, or
  // after StartTls).
  virtual bool Encrypted() const = 0;
  // Why the last call failed, in words for the user ("no answer from
  // mx.example:587 within 20 s"); empty when the channel cannot tell.
  virtual std::string Trouble() const { return {}; }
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
  // STARTTLS when the server offers it (on a connection that is not
  // encrypted yet).
  bool startTls = true;
  // No conversation in the clear: a server that does not offer STARTTLS
  // (or a connection that cannot start it) fails before anything is sent.
  // An account requires it in any case.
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
  // Which way it failed, in words for the user ("the server refused the
  // password"); never holds the account, the password or the text.
  std::string reason;
  // The server's last reply, its lines joined by blanks ("250 2.0.0 Ok:
  // queued as 4F2A"); empty when none came.
  std::string lastReply;
};

inline constexpr const char* kNotEncryptedText =
    "the server did not offer an encrypted connection; the password was not sent";

// Runs the conversation to its end or its first failure. QUIT follows a
// sent mail; its answer does not matter any more.
SmtpOutcome Converse(SmtpChannel& channel, const SmtpRequest& request);

}  // namespace mailer
