// The mail settings form: the security values as stored, their usual
// ports, and each field's check with its message.
#include <gtest/gtest.h>

#include "sentrix/mailer/mail_form.h"

namespace mailer {
namespace {

TEST(MailForm, SecurityValuesReadBackAndTheirUsualPorts) {
  struct Case {
    const char* value;
    std::optional<MailSecurity> security;
  };
  const Case cases[] = {
      {"STARTTLS", MailSecurity::kStartTls}, {"starttls", MailSecurity::kStartTls}, {"", MailSecurity::kStartTls},
      {" TLS ", MailSecurity::kTlsFromStart}, {"tls", MailSecurity::kTlsFromStart}, {"None", MailSecurity::kNone},
      {"SSL", std::nullopt},                 {"plain", std::nullopt},               {"TLS1.2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SecurityOf(c.value), c.security) << c.value;
  for (MailSecurity s : {MailSecurity::kStartTls, MailSecurity::kTlsFromStart, MailSecurity::kNone})
    EXPECT_EQ(SecurityOf(SecurityValue(s)), s);
  EXPECT_EQ(DefaultPort(MailSecurity::kStartTls), 587);
  EXPECT_EQ(DefaultPort(MailSecurity::kTlsFromStart), 465);
  EXPECT_EQ(DefaultPort(MailSecurity::kNone), 25);
}

TEST(MailForm, EachFieldIsCheckedInOrderWithAMessageThatNamesIt) {
  const MailForm good{"smtp.example.com", "587", "me", "me@example.com", "feedback@corvel.example",
                      MailSecurity::kStartTls};
  EXPECT_FALSE(CheckMailForm(good).has_value());
  struct Case {
    const char* name;
    MailForm form;
    std::optional<MailField> field;
    const char* message;  // a part of it
  };
  auto with = [&](auto change) {
    MailForm f = good;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"no server", with([](MailForm& f) { f.host = std::string(2, ' '); }), MailField::kHost, "Write the name of the mail server"},
      {"a blank in the server", with([](MailForm& f) { f.host = "smtp example.com"; }), MailField::kHost,
       "\"smtp example.com\""},
      {"port 0", with([](MailForm& f) { f.port = "0"; }), MailField::kPort, "from 1 to 65535"},
      {"port too big", with([](MailForm& f) { f.port = "65536"; }), MailField::kPort, "from 1 to 65535"},
      {"port empty", with([](MailForm& f) { f.port = ""; }), MailField::kPort, "from 1 to 65535"},
      {"port with letters", with([](MailForm& f) { f.port = "58x"; }), MailField::kPort, "from 1 to 65535"},
      {"port with blanks around", with([](MailForm& f) { f.port = " 465 "; }), std::nullopt, ""},
      {"None with an account", with([](MailForm& f) { f.security = MailSecurity::kNone; }), MailField::kSecurity,
       "in the clear"},
      {"None without an account",
       with([](MailForm& f) {
         f.security = MailSecurity::kNone;
         f.account = std::string(1, ' ');
       }),
       std::nullopt, ""},
      {"TLS from the start", with([](MailForm& f) { f.security = MailSecurity::kTlsFromStart; }), std::nullopt, ""},
      {"no sender", with([](MailForm& f) { f.sender = ""; }), MailField::kSender, "Write the sender's mail address"},
      {"sender without @", with([](MailForm& f) { f.sender = "me.example.com"; }), MailField::kSender,
       "The sender \"me.example.com\" is not a mail address"},
      {"recipient with a blank", with([](MailForm& f) { f.recipient = "feed back@corvel.example"; }),
       MailField::kRecipient, "The recipient \"feed back@corvel.example\" is not a mail address"},
      // 59 ASCII letters, then two-byte letters: the cut at 60 bytes would
      // split the first of them.
      {"a long sender is cut between characters",
       with([](MailForm& f) { f.sender = std::string(59, 'a') + "\xC3\xA9\xC3\xA9 at example"; }), MailField::kSender,
       "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\""},
      {"recipient with a line break", with([](MailForm& f) { f.recipient = "a@b\r\nRCPT TO:<c@d>"; }),
       MailField::kRecipient, "is not a mail address"},
      {"two faults: the first is named", with([](MailForm& f) {
         f.host = "";
         f.sender = "x";
       }),
       MailField::kHost, "mail server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto problem = CheckMailForm(c.form);
    ASSERT_EQ(problem.has_value(), c.field.has_value());
    if (!problem) continue;
    EXPECT_EQ(problem->field, *c.field);
    EXPECT_NE(problem->message.find(c.message), std::string::npos) << problem->message;
    EXPECT_EQ(problem->message.find('\n'), std::string::npos) << "one line";
  }
  EXPECT_EQ(PortOf(" 465 "), 465);
  EXPECT_EQ(PortOf("70000"), 0);
}

}  // namespace
}  // namespace mailer
