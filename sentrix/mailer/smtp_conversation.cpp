#include "sentrix/mailer/smtp_conversation.h"

#include <algorithm>

#include "common/text_rules.h"
#include "sentrix/mailer/mail_text.h"

namespace mailer {

namespace {

// The reply as a user may read it: its code and lines on one line, cut
// short, with nothing but printable characters.
std::string ReplyText(const SmtpReply& reply) {
  constexpr size_t kShown = 400;
  std::string text = std::to_string(reply.code);
  for (const std::string& line : reply.lines) {
    if (text.size() >= kShown) break;
    text += ' ';
    for (char c : line) text += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
  }
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  return text;
}

class Conversation {
 public:
  Conversation(SmtpChannel& channel, SmtpOutcome& outcome) : channel_(channel), outcome_(outcome) {}

  // Reads one reply; false (the outcome says why, in `refused` when the
  // code is not one of `expected`) unless its code is one of them.
  bool Expect(SmtpStep step, std::initializer_list<int> expected, const char* refused, SmtpReply* kept = nullptr) {
    outcome_.step = step;
    SmtpReply reply;
    for (;;) {
      const ReplyReader::Status status = reader_.Next(reply);
      if (status == ReplyReader::Status::kReply) break;
      if (status == ReplyReader::Status::kMalformed) return Fail(0, "the server's reply could not be read");
      std::string piece;
      if (!channel_.Receive(piece)) return Fail(0, ChannelTrouble("no reply came: the connection failed, closed or timed out"));
      reader_.Feed(piece);
    }
    outcome_.lastReply = ReplyText(reply);
    if (std::find(expected.begin(), expected.end(), reply.code) == expected.end())
      return Fail(reply.code, refused);
    if (kept) *kept = std::move(reply);
    return true;
  }

  bool Send(SmtpStep step, std::string_view line) {
    outcome_.step = step;
    if (channel_.Send(line)) return true;
    return Fail(0, ChannelTrouble("the connection failed, closed or timed out while sending"));
  }

  // The channel's own words for its failure, else `otherwise`.
  std::string ChannelTrouble(const char* otherwise) const {
    std::string trouble = channel_.Trouble();
    return trouble.empty() ? std::string(otherwise) : trouble;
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
  if (!c.Expect(SmtpStep::kGreeting, {220}, "the server refused the connection")) return outcome;
  if (!c.Send(SmtpStep::kEhlo, ehlo) || !c.Expect(SmtpStep::kEhlo, {250}, "the server refused the greeting (EHLO)", &features))
    return outcome;

  if (!channel.Encrypted() && request.startTls && features.HasLine("STARTTLS") && channel.CanStartTls()) {
    if (!c.Send(SmtpStep::kStartTls, "STARTTLS\r\n") ||
        !c.Expect(SmtpStep::kStartTls, {220}, "the server refused to start an encrypted connection"))
      return outcome;
    // Nothing said before the handshake may count after it.
    if (!c.NothingPending(SmtpStep::kStartTls)) return outcome;
    if (!channel.StartTls() || !channel.Encrypted()) {
      c.Fail(0, c.ChannelTrouble("the encrypted connection could not be set up"));
      return outcome;
    }
    // The server forgets what it offered before TLS.
    if (!c.Send(SmtpStep::kEhlo, ehlo) ||
        !c.Expect(SmtpStep::kEhlo, {250}, "the server refused the greeting (EHLO)", &features))
      return outcome;
  }
  if (!channel.Encrypted() && (request.account || request.requireTls)) {
    // Stripping STARTTLS from the reply is all an attacker on the path
    // needs to read a login in the clear: none is sent then.
    outcome.step = SmtpStep::kStartTls;
    c.Fail(0, request.account ? kNotEncryptedText : "the server did not offer an encrypted connection");
    return outcome;
  }

  if (request.account && OffersLogin(features)) {
    constexpr const char* kRefused = "the server refused the password";
    if (!c.Send(SmtpStep::kAuth, "AUTH LOGIN\r\n") ||
        !c.Expect(SmtpStep::kAuth, {334}, "the server refused to take a login"))
      return outcome;
    if (!c.Send(SmtpStep::kAuth, Base64(request.account->user) + "\r\n") || !c.Expect(SmtpStep::kAuth, {334}, kRefused))
      return outcome;
    std::string password = Base64(request.account->password) + "\r\n";
    const bool passed = c.Send(SmtpStep::kAuth, password);
    std::fill(password.begin(), password.end(), '\0');
    if (!passed || !c.Expect(SmtpStep::kAuth, {235}, kRefused)) return outcome;
  }

  if (!c.Send(SmtpStep::kMailFrom, "MAIL FROM:<" + request.sender + ">\r\n") ||
      !c.Expect(SmtpStep::kMailFrom, {250}, "the server refused the sender address"))
    return outcome;
  if (!c.Send(SmtpStep::kRcptTo, "RCPT TO:<" + request.recipient + ">\r\n") ||
      !c.Expect(SmtpStep::kRcptTo, {250, 251}, "the server refused the recipient address"))
    return outcome;
  if (!c.Send(SmtpStep::kData, "DATA\r\n") ||
      !c.Expect(SmtpStep::kData, {354}, "the server refused to take the message"))
    return outcome;

  std::string data = DotStuffed(NormaliseLineEnds(request.message));
  if (data.size() < 2 || data.compare(data.size() - 2, 2, "\r\n") != 0) data += "\r\n";
  data += ".\r\n";
  if (!c.Send(SmtpStep::kMessage, data) || !c.Expect(SmtpStep::kMessage, {250}, "the server refused the message"))
    return outcome;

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
