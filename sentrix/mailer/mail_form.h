// The mail settings as a user fills them in: how the connection is
// encrypted, the port each way is usually served on, and the checks a
// form passes before it is saved or used for a test mail. Portable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mailer {

// How the connection is encrypted: the setting "Security" holds
// "STARTTLS" (the default), "TLS" (TLS from the start) or "None" (allowed
// only without an account).
enum class MailSecurity { kStartTls, kTlsFromStart, kNone };

// The value of "Security" for each, and back (letter case and blanks
// around ignored; an empty text is the default).
const char* SecurityValue(MailSecurity security);
std::optional<MailSecurity> SecurityOf(std::string_view value);
// The port each is usually served on: 587, 465, 25.
uint16_t DefaultPort(MailSecurity security);

struct MailForm {
  std::string host, port, account, sender, recipient;
  MailSecurity security = MailSecurity::kStartTls;
};

enum class MailField { kHost, kPort, kSecurity, kAccount, kSender, kRecipient };

struct MailFormProblem {
  MailField field;
  std::string message;  // a sentence for the user
};

// The first field, in the form's order, that cannot be used, and why.
std::optional<MailFormProblem> CheckMailForm(const MailForm& form);

// The port of a checked form's text (blanks around ignored).
uint16_t PortOf(std::string_view text);

}  // namespace mailer
