#include "sentrix/mailer/smtp_conversation.h"

#include <algorithm>

#include "common/text_rules.h"
#include "sentrix/mailer/mail_text.h"

namespace mailer {

namespace {

class Conversation {
 public:
  Conversation(SmtpChannel& channel, SmtpOutcome& outcome) : channel_(channel), outcome_(outcome) {}

  // Reads one reply; false (the outcome says why) unless its code is one of `expected`.
  bool Expect(SmtpStep step, std::initializer_list<int> expected, SmtpReply* kept = nullptr) {
    outcome_.step = step;
    SmtpReply reply;
    for (;;) {
      const ReplyReader::Status status = reader_.Next(reply);
      if (status == ReplyReader::Status::kReply) break;
      if (status == ReplyReader::Status::kMalformed) return Fail(0, "the server's reply could not be read");
      std::string piece;
      if (!channel_.Receive(piece)) return Fail(0, "no reply: the connection failed, closed or timed out");
      reader_.Feed(piece);
    }
    if (std::find(expected.begin(), expected.end(), reply.code) == expected.end())
      return Fail(reply.code, "the server answered " + std::to_string(reply.code));
    if (kept) *kept = std::move(reply);
    return true;
  }

  bool Send(SmtpStep step, std::string_view line) {
    outcome_.step = step;
    if (channel_.Send(line)) return true;
    return Fail(0, "the connection failed, closed or timed out while sending");
  }

  // A reply left unread before a command means the server spoke out of turn.
  bool NothingPending(SmtpStep step) {
    if (reader_.held() == 0) return true;
    outcome_.step = step;
    return Fail(0, "the server sent more than one reply");
  }

  bool Fail(int code, std::string reason) {
    outcome_.code = code;
    outcome_.reason = std::move(reason);
    return false;
  }

 private:
  SmtpChannel& channel_;
  SmtpOutcome& outcome_;
  ReplyReader reader_;
};

bool OffersLogin(const SmtpReply& ehlo) {
  for (const std::string& word : ehlo.WordsAfter("AUTH"))
    if (common::EqualsIgnoringCase(word, "LOGIN")) return true;
  return false;
}

}  // namespace

SmtpOutcome Converse(SmtpChannel& channel, const SmtpRequest& request) {
  SmtpOutcome outcome;
  if (!IsMailAddress(request.sender) || !IsMailAddress(request.recipient)) {
    outcome.reason = "the sender or the recipient is no mail address";
    return outcome;
  }
  Conversation c(channel, outcome);
  const std::string ehlo = "EHLO " + channel.LocalAddressLiteral() + "\r\n";
  SmtpReply features;
  if (!c.Expect(SmtpStep::kGreeting, {220})) return outcome;
  if (!c.Send(SmtpStep::kEhlo, ehlo) || !c.Expect(SmtpStep::kEhlo, {250}, &features)) return outcome;

  if (features.HasLine("STARTTLS") && channel.CanStartTls()) {
    if (!c.Send(SmtpStep::kStartTls, "STARTTLS\r\n") || !c.Expect(SmtpStep::kStartTls, {220})) return outcome;
    // Nothing said before the handshake may count after it.
    if (!c.NothingPending(SmtpStep::kStartTls)) return outcome;
    if (!channel.StartTls()) {
      c.Fail(0, "the TLS handshake failed");
      return outcome;
    }
    // The server forgets what it offered before TLS.
    if (!c.Send(SmtpStep::kEhlo, ehlo) || !c.Expect(SmtpStep::kEhlo, {250}, &features)) return outcome;
  } else if (request.requireTls) {
    outcome.step = SmtpStep::kStartTls;
    c.Fail(0, "the server offers no STARTTLS and TLS is required");
    return outcome;
  }

  if (request.account && OffersLogin(features)) {
    if (!c.Send(SmtpStep::kAuth, "AUTH LOGIN\r\n") || !c.Expect(SmtpStep::kAuth, {334})) return outcome;
    if (!c.Send(SmtpStep::kAuth, Base64(request.account->user) + "\r\n") || !c.Expect(SmtpStep::kAuth, {334}))
      return outcome;
    std::string password = Base64(request.account->password) + "\r\n";
    const bool passed = c.Send(SmtpStep::kAuth, password);
    std::fill(password.begin(), password.end(), '\0');
    if (!passed || !c.Expect(SmtpStep::kAuth, {235})) return outcome;
  }

  if (!c.Send(SmtpStep::kMailFrom, "MAIL FROM:<" + request.sender + ">\r\n") ||
      !c.Expect(SmtpStep::kMailFrom, {250}))
    return outcome;
  if (!c.Send(SmtpStep::kRcptTo, "RCPT TO:<" + request.recipient + ">\r\n") ||
      !c.Expect(SmtpStep::kRcptTo, {250, 251}))
    return outcome;
  if (!c.Send(SmtpStep::kData, "DATA\r\n") || !c.Expect(SmtpStep::kData, {354})) return outcome;

  std::string data = DotStuffed(NormaliseLineEnds(request.message));
  if (data.size() < 2 || data.compare(data.size() - 2, 2, "\r\n") != 0) data += "\r\n";
  data += ".\r\n";
  if (!c.Send(SmtpStep::kMessage, data) || !c.Expect(SmtpStep::kMessage, {250})) return outcome;

  outcome.sent = true;
  outcome.step = SmtpStep::kSent;
  outcome.code = 250;
  outcome.reason.clear();
  if (channel.Send("QUIT\r\n")) {
    std::string ignored;
    channel.Receive(ignored);
  }
  return outcome;
}

}  // namespace mailer
