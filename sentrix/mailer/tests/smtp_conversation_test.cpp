// The SMTP conversation against scripted servers: the exact commands in
// their order, authentication only when LOGIN is offered and only over an
// encrypted connection, STARTTLS when it is offered and possible, every
// reply checked against its code, and a text that can never end DATA early
// or add commands.
#include <gtest/gtest.h>

#include <algorithm>

#include "sentrix/mailer/mail_text.h"
#include "sentrix/mailer/smtp_conversation.h"

namespace mailer {
namespace {

constexpr const char* kClose = "<close>";

// A server that answers each command the client sends with the next of its
// replies (the first is the greeting), handed over in pieces of `piece`
// bytes when set. Out of replies, or at kClose, the connection is gone.
class ScriptedChannel : public SmtpChannel {
 public:
  explicit ScriptedChannel(std::vector<std::string> replies) : replies_(std::move(replies)) {}

  bool Send(std::string_view bytes) override {
    if (closed_) return false;
    commands.emplace_back(bytes);
    ++owed_;
    return true;
  }
  bool Receive(std::string& into) override {
    if (closed_) return false;
    if (pending_.empty()) {
      if (owed_ == 0 || next_ >= replies_.size() || replies_[next_] == kClose) {
        closed_ = true;
        return false;
      }
      pending_ = replies_[next_++];
      --owed_;
    }
    const size_t n = piece ? std::min(piece, pending_.size()) : pending_.size();
    into.append(pending_, 0, n);
    pending_.erase(0, n);
    return true;
  }
  bool CanStartTls() const override { return tlsPossible; }
  bool StartTls() override {
    ++tlsStarts;
    started_ = tlsWorks;
    return tlsWorks;
  }
  bool Encrypted() const override { return tlsFromStart || started_; }
  std::string Trouble() const override { return trouble; }
  std::string LocalAddressLiteral() const override { return "[127.0.0.1]"; }

  std::vector<std::string> commands;
  size_t piece = 0;
  bool tlsPossible = false, tlsWorks = true;
  bool tlsFromStart = false;  // the port speaks TLS from the first byte
  int tlsStarts = 0;
  std::string trouble;

 private:
  std::vector<std::string> replies_;
  size_t next_ = 0;
  size_t owed_ = 1;  // the greeting
  std::string pending_;
  bool closed_ = false;
  bool started_ = false;
};

SmtpRequest Request(bool withAccount = true) {
  SmtpRequest r;
  r.sender = "orvane@users.example";
  r.recipient = "feedback@corvel.example";
  if (withAccount) r.account = SmtpAccount{"mailer", "s3cret"};
  r.message = "Subject: Orvane Feedback\r\n\r\nhello\r\n";
  return r;
}

const std::string kEhloLogin = "250-mx.example\r\n250-8BITMIME\r\n250 AUTH PLAIN LOGIN\r\n";
const std::vector<std::string> kAfterAuth = {"250 sender ok\r\n", "250 recipient ok\r\n", "354 go ahead\r\n",
                                             "250 queued\r\n", "221 bye\r\n"};

std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

const std::vector<std::string> kAuthCommands = {"AUTH LOGIN\r\n", Base64("mailer") + "\r\n",
                                                Base64("s3cret") + "\r\n"};
std::vector<std::string> Envelope(const std::string& message) {
  return {"MAIL FROM:<orvane@users.example>\r\n", "RCPT TO:<feedback@corvel.example>\r\n", "DATA\r\n",
          message + ".\r\n", "QUIT\r\n"};
}

// Over TLS from the start, as on port 465.
TEST(MailerConversation, CommandsInOrderWithLoginOnlyWhenOfferedAndAccountSet) {
  struct Case {
    const char* name;
    std::string ehlo;
    bool account;
    bool authenticates;
  };
  const Case cases[] = {
      {"login offered", kEhloLogin, true, true},
      {"login offered in a one-line reply", "250 AUTH LOGIN\r\n", true, true},
      {"AUTH= form", "250-mx.example\r\n250 AUTH=LOGIN\r\n", true, true},
      {"no AUTH", "250-mx.example\r\n250 8BITMIME\r\n", true, false},
      {"only PLAIN", "250-mx.example\r\n250 AUTH PLAIN CRAM-MD5\r\n", true, false},
      {"no account", kEhloLogin, false, false},
  };
  for (size_t piece : {size_t{0}, size_t{1}, size_t{7}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      std::vector<std::string> replies = {"220-mx.example ESMTP\r\n220 welcome\r\n", c.ehlo};
      if (c.authenticates) replies = Joined(replies, {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n", "235 ok\r\n"});
      ScriptedChannel channel(Joined(replies, kAfterAuth));
      channel.piece = piece;
      channel.tlsFromStart = true;
      const SmtpRequest request = Request(c.account);
      const SmtpOutcome outcome = Converse(channel, request);
      EXPECT_TRUE(outcome.sent) << outcome.reason;
      EXPECT_EQ(outcome.step, SmtpStep::kSent);
      std::vector<std::string> expected = {"EHLO [127.0.0.1]\r\n"};
      if (c.authenticates) expected = Joined(expected, kAuthCommands);
      EXPECT_EQ(channel.commands, Joined(expected, Envelope(request.message)));
    }
  }
}

TEST(MailerConversation, EveryReplyMustCarryItsCodeAndSentMeansTheLast250) {
  struct Case {
    const char* name;
    std::vector<std::string> replies;
    SmtpStep step;
    int code;
  };
  const std::string g = "220 hi\r\n";
  const Case cases[] = {
      {"closed after the greeting", {g, kClose}, SmtpStep::kEhlo, 0},
      {"closed at once", {kClose}, SmtpStep::kGreeting, 0},
      {"greeting refused", {"554 no service\r\n"}, SmtpStep::kGreeting, 554},
      {"EHLO refused", {g, "502 what\r\n"}, SmtpStep::kEhlo, 502},
      {"login refused", {g, kEhloLogin, "334 u\r\n", "334 p\r\n", "535 bad credentials\r\n"}, SmtpStep::kAuth, 535},
      {"AUTH answered 250", {g, kEhloLogin, "250 ?\r\n"}, SmtpStep::kAuth, 250},
      {"sender refused", Joined({g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"}, {"451 later\r\n"}),
       SmtpStep::kMailFrom, 451},
      {"recipient rejected",
       Joined({g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"}, {"250 ok\r\n", "550 no such user\r\n"}),
       SmtpStep::kRcptTo, 550},
      {"DATA refused",
       Joined({g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"}, {"250 ok\r\n", "250 ok\r\n", "503 order\r\n"}),
       SmtpStep::kData, 503},
      {"message refused",
       Joined({g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"},
              {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "554 rejected\r\n"}),
       SmtpStep::kMessage, 554},
      {"silent after the message",
       Joined({g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"}, {"250 ok\r\n", "250 ok\r\n", "354 go\r\n"}),
       SmtpStep::kMessage, 0},
      {"unreadable reply", {g, "hello there\r\n"}, SmtpStep::kEhlo, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChannel channel(c.replies);
    channel.tlsFromStart = true;
    const SmtpOutcome outcome = Converse(channel, Request());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.step, c.step);
    EXPECT_EQ(outcome.code, c.code);
    EXPECT_FALSE(outcome.reason.empty());
    // Nothing after a failure, and never the password in the reason.
    EXPECT_EQ(outcome.reason.find("s3cret"), std::string::npos);
    if (!channel.commands.empty()) {
      EXPECT_NE(channel.commands.back(), "QUIT\r\n");
    }
  }
  // A QUIT that is not answered changes nothing once the mail is sent.
  ScriptedChannel channel(
      Joined({"220 hi\r\n", "250 mx\r\n"}, {"250 ok\r\n", "250 ok\r\n", "354 go\r\n", "250 queued as 7\r\n"}));
  channel.tlsFromStart = true;
  const SmtpOutcome sent = Converse(channel, Request());
  EXPECT_TRUE(sent.sent);
  EXPECT_EQ(sent.lastReply, "250 queued as 7") << "the server's last word is kept for the user";
}

TEST(MailerConversation, FailuresAreSaidInWordsWithTheServersReply) {
  const std::string g = "220 hi\r\n";
  const std::vector<std::string> loggedIn = {g, kEhloLogin, "334 u\r\n", "334 p\r\n", "235 ok\r\n"};
  struct Case {
    const char* name;
    std::vector<std::string> replies;
    std::string trouble;  // what the channel says of its failure
    const char* reason;
    const char* lastReply;
  };
  const Case cases[] = {
      {"wrong password", {g, kEhloLogin, "334 u\r\n", "334 p\r\n", "535 5.7.8 bad\r\ncredentials\r\n"}, "",
       "the server refused the password", "535 5.7.8 bad"},
      {"refused recipient", Joined(loggedIn, {"250 ok\r\n", "550-no such\r\n550 user here\r\n"}), "",
       "the server refused the recipient address", "550 no such user here"},
      {"refused sender", Joined(loggedIn, {"553 not yours\r\n"}), "", "the server refused the sender address",
       "553 not yours"},
      {"a silent server, as the channel says", {g, kClose}, "no answer from mx.example:587 within 20 s",
       "no answer from mx.example:587 within 20 s", "220 hi"},
      {"a silent server, the channel mute", {g, kClose}, "",
       "no reply came: the connection failed, closed or timed out", "220 hi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChannel channel(c.replies);
    channel.tlsFromStart = true;
    channel.trouble = c.trouble;
    const SmtpOutcome outcome = Converse(channel, Request());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(outcome.lastReply, c.lastReply);
  }
}

// A server that does not offer STARTTLS, or a path that strips it from the
// reply, never sees the password: the conversation stops before AUTH.
TEST(MailerConversation, NoPasswordOverAConnectionThatIsNotEncrypted) {
  const std::string tlsAndLogin = "250-mx.example\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> replies;
    bool tlsPossible, tlsWorks, startTls;
    std::vector<std::string> commands;
    const char* reason;
  };
  const Case cases[] = {
      {"login offered, no STARTTLS", {"220 hi\r\n", kEhloLogin}, true, true, true, {"EHLO [127.0.0.1]\r\n"},
       kNotEncryptedText},
      {"login offered in a one-line reply, no STARTTLS", {"220 hi\r\n", "250 AUTH LOGIN\r\n"}, true, true, true,
       {"EHLO [127.0.0.1]\r\n"}, kNotEncryptedText},
      {"STARTTLS offered, no TLS on this connection", {"220 hi\r\n", tlsAndLogin}, false, true, true,
       {"EHLO [127.0.0.1]\r\n"}, kNotEncryptedText},
      {"STARTTLS offered, not to be used", {"220 hi\r\n", tlsAndLogin}, true, true, false,
       {"EHLO [127.0.0.1]\r\n"}, kNotEncryptedText},
      {"STARTTLS offered, then the handshake fails", {"220 hi\r\n", tlsAndLogin, "220 go ahead\r\n"}, true, false,
       true, {"EHLO [127.0.0.1]\r\n", "STARTTLS\r\n"}, "the encrypted connection could not be set up"},
      {"STARTTLS offered, then refused", {"220 hi\r\n", tlsAndLogin, "454 TLS not available\r\n"}, true, true, true,
       {"EHLO [127.0.0.1]\r\n", "STARTTLS\r\n"}, "the server refused to start an encrypted connection"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedChannel channel(Joined(c.replies, {"334 u\r\n", "334 p\r\n", "235 ok\r\n"}));
    channel.tlsPossible = c.tlsPossible;
    channel.tlsWorks = c.tlsWorks;
    SmtpRequest request = Request();
    request.startTls = c.startTls;
    const SmtpOutcome outcome = Converse(channel, request);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.step, SmtpStep::kStartTls);
    EXPECT_EQ(outcome.reason, c.reason);
    EXPECT_EQ(channel.commands, c.commands) << "no AUTH, no password, no mail";
    for (const std::string& command : channel.commands)
      EXPECT_EQ(command.find(Base64("s3cret")), std::string::npos);
  }
  {
    SCOPED_TRACE("no account, plain allowed: the mail goes without a login");
    ScriptedChannel channel(Joined({"220 hi\r\n", kEhloLogin}, kAfterAuth));
    const SmtpRequest request = Request(false);
    EXPECT_TRUE(Converse(channel, request).sent);
    EXPECT_EQ(channel.commands, Joined({"EHLO [127.0.0.1]\r\n"}, Envelope(request.message)));
  }
  {
    SCOPED_TRACE("no account, TLS required, not offered");
    ScriptedChannel channel({"220 hi\r\n", kEhloLogin});
    SmtpRequest request = Request(false);
    request.requireTls = true;
    const SmtpOutcome outcome = Converse(channel, request);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.reason, "the server did not offer an encrypted connection");
    EXPECT_EQ(channel.commands, std::vector<std::string>{"EHLO [127.0.0.1]\r\n"});
  }
}

TEST(MailerConversation, StartTlsWhenOfferedAndPossibleThenEhloAgain) {
  const std::string tlsOffer = "250-mx.example\r\n250 STARTTLS\r\n";
  {
    SCOPED_TRACE("offered and possible");
    ScriptedChannel channel(Joined({"220 hi\r\n", tlsOffer, "220 go ahead\r\n", kEhloLogin, "334 u\r\n", "334 p\r\n",
                                    "235 ok\r\n"},
                                   kAfterAuth));
    channel.tlsPossible = true;
    const SmtpRequest request = Request();
    EXPECT_TRUE(Converse(channel, request).sent);
    EXPECT_EQ(channel.tlsStarts, 1);
    EXPECT_EQ(channel.commands,
              Joined(Joined({"EHLO [127.0.0.1]\r\n", "STARTTLS\r\n", "EHLO [127.0.0.1]\r\n"}, kAuthCommands),
                     Envelope(request.message)));
  }
  {
    SCOPED_TRACE("offered, no TLS here, no account");
    ScriptedChannel channel(Joined({"220 hi\r\n", tlsOffer}, kAfterAuth));
    const SmtpRequest request = Request(false);
    EXPECT_TRUE(Converse(channel, request).sent);
    EXPECT_EQ(channel.tlsStarts, 0);
    EXPECT_EQ(channel.commands, Joined({"EHLO [127.0.0.1]\r\n"}, Envelope(request.message)));
  }
  {
    SCOPED_TRACE("TLS from the start: no STARTTLS on top of it");
    ScriptedChannel channel(Joined({"220 hi\r\n", "250-mx.example\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n", "334 u\r\n",
                                    "334 p\r\n", "235 ok\r\n"},
                                   kAfterAuth));
    channel.tlsPossible = true;
    channel.tlsFromStart = true;
    const SmtpRequest request = Request();
    EXPECT_TRUE(Converse(channel, request).sent);
    EXPECT_EQ(channel.tlsStarts, 0);
    EXPECT_EQ(channel.commands, Joined(Joined({"EHLO [127.0.0.1]\r\n"}, kAuthCommands), Envelope(request.message)));
  }
  {
    SCOPED_TRACE("required, not offered");
    ScriptedChannel channel({"220 hi\r\n", kEhloLogin});
    channel.tlsPossible = true;
    SmtpRequest request = Request();
    request.requireTls = true;
    const SmtpOutcome outcome = Converse(channel, request);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.step, SmtpStep::kStartTls);
    EXPECT_EQ(channel.commands, std::vector<std::string>{"EHLO [127.0.0.1]\r\n"}) << "no login in the clear";
  }
  struct Failing {
    const char* name;
    std::vector<std::string> replies;
    bool handshakeWorks;
  };
  const Failing failing[] = {
      {"STARTTLS refused", {"220 hi\r\n", tlsOffer, "454 not now\r\n"}, true},
      {"handshake fails", {"220 hi\r\n", tlsOffer, "220 go ahead\r\n"}, false},
      // A reply slipped in before the handshake must not pass for one after it.
      {"reply injected before the handshake", {"220 hi\r\n", tlsOffer, "220 go ahead\r\n250 injected\r\n"}, true},
  };
  for (const Failing& f : failing) {
    SCOPED_TRACE(f.name);
    ScriptedChannel channel(f.replies);
    channel.tlsPossible = true;
    channel.tlsWorks = f.handshakeWorks;
    const SmtpOutcome outcome = Converse(channel, Request());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.step, SmtpStep::kStartTls);
  }
}

TEST(MailerConversation, PastedLineEndsAndCommandsStayInsideTheMessage) {
  SmtpRequest request = Request(false);
  request.message = std::string("Subject: x\r\n\r\nfirst\n.\nRCPT TO:<other@example.com>\r.\r\n\nDATA\r\n..two\0x", 70);
  ScriptedChannel channel(Joined({"220 hi\r\n", "250 mx\r\n"}, kAfterAuth));
  ASSERT_TRUE(Converse(channel, request).sent);
  ASSERT_EQ(channel.commands.size(), 6u);
  const std::string& data = channel.commands[4];
  EXPECT_EQ(data,
            "Subject: x\r\n\r\nfirst\r\n..\r\nRCPT TO:<other@example.com>\r\n..\r\n\r\nDATA\r\n...two"
            "x\r\n.\r\n");
  // The only end of DATA is the last line, and no bare CR or LF is left.
  EXPECT_EQ(data.find("\r\n.\r\n"), data.size() - 5);
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n') {
      EXPECT_TRUE(i > 0 && data[i - 1] == '\r') << i;
    }
    if (data[i] == '\r') {
      EXPECT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << i;
    }
    EXPECT_NE(data[i], '\0');
  }
  EXPECT_EQ(std::count(channel.commands.begin(), channel.commands.end(), "RCPT TO:<feedback@corvel.example>\r\n"), 1);
}

TEST(MailerConversation, AddressesThatAreNoAddressesSendNothing) {
  for (const char* bad : {"", "a@b>\r\nRCPT TO:<c@d", "no at sign"}) {
    SmtpRequest request = Request();
    request.recipient = bad;
    ScriptedChannel channel({"220 hi\r\n"});
    const SmtpOutcome outcome = Converse(channel, request);
    EXPECT_FALSE(outcome.sent);
    EXPECT_TRUE(channel.commands.empty()) << bad;
  }
}

}  // namespace
}  // namespace mailer
