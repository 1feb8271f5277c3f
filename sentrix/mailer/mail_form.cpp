#include "sentrix/mailer/mail_form.h"

#include <algorithm>

#include "common/text_rules.h"
#include "sentrix/mailer/mail_text.h"

namespace mailer {

namespace {

std::optional<long> NumberOf(std::string_view text) {
  text = common::TrimBlanks(text);
  if (text.empty() || text.size() > 5) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// An address as it may stand in a message: one line, not endless.
std::string Shown(std::string_view text) {
  // Never cut before a UTF-8 continuation byte: no character is split.
  size_t cut = std::min<size_t>(text.size(), 60);
  while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string shown(text.substr(0, cut));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return "\"" + shown + (cut < text.size() ? "...\"" : "\"");
}

}  // namespace

const char* SecurityValue(MailSecurity security) {
  switch (security) {
    case MailSecurity::kTlsFromStart: return "TLS";
    case MailSecurity::kNone: return "None";
    case MailSecurity::kStartTls: break;
  }
  return "STARTTLS";
}

std::optional<MailSecurity> SecurityOf(std::string_view value) {
  value = common::TrimBlanks(value);
  if (value.empty()) return MailSecurity::kStartTls;
  for (MailSecurity s : {MailSecurity::kStartTls, MailSecurity::kTlsFromStart, MailSecurity::kNone})
    if (common::EqualsIgnoringCase(value, SecurityValue(s))) return s;
  return std::nullopt;
}

uint16_t DefaultPort(MailSecurity security) {
  switch (security) {
    case MailSecurity::kTlsFromStart: return 465;
    case MailSecurity::kNone: return 25;
    case MailSecurity::kStartTls: break;
  }
  return 587;
}

uint16_t PortOf(std::string_view text) {
  const std::optional<long> value = NumberOf(text);
  return value && *value >= 1 && *value <= 65535 ? static_cast<uint16_t>(*value) : 0;
}

std::optional<MailFormProblem> CheckMailForm(const MailForm& form) {
  const std::string_view host = common::TrimBlanks(form.host);
  if (host.empty())
    return MailFormProblem{MailField::kHost, "Write the name of the mail server, for example smtp.example.com."};
  if (host.find_first_of(" \t\r\n") != std::string_view::npos || host.size() > 253)
    return MailFormProblem{MailField::kHost, "The mail server's name " + Shown(host) +
                                                 " cannot be right: a server name has no blanks."};
  if (PortOf(form.port) == 0)
    return MailFormProblem{MailField::kPort, "The port must be a number from 1 to 65535 (587 for STARTTLS, 465 for "
                                             "TLS from the start)."};
  const std::string_view account = common::TrimBlanks(form.account);
  if (form.security == MailSecurity::kNone && !account.empty())
    return MailFormProblem{MailField::kSecurity,
                           "Without encryption the password would travel in the clear: choose \"STARTTLS\" or \"TLS "
                           "from the start\", or leave the account empty."};
  if (account.find_first_of("\r\n") != std::string_view::npos)
    return MailFormProblem{MailField::kAccount, "The account cannot hold a line break."};
  const std::string_view sender = common::TrimBlanks(form.sender);
  if (!IsMailAddress(sender))
    return MailFormProblem{MailField::kSender, sender.empty() ? std::string("Write the sender's mail address, for example "
                                                                            "you@example.com.")
                                                              : "The sender " + Shown(sender) +
                                                                    " is not a mail address (name@example.com)."};
  const std::string_view recipient = common::TrimBlanks(form.recipient);
  if (!IsMailAddress(recipient))
    return MailFormProblem{MailField::kRecipient,
                           recipient.empty() ? std::string("Write the recipient's mail address, for example "
                                                           "feedback@example.com.")
                                             : "The recipient " + Shown(recipient) +
                                                   " is not a mail address (name@example.com)."};
  return std::nullopt;
}

}  // namespace mailer
