// Where the feedback mailer finds its server and account: the per-user
// settings of "Sentrix", section "Mail" (Host, Port, Security, Account,
// Sender, Recipient, TimeoutSeconds, DeadlineSeconds, CertificateSha256),
// and the account's password kept as a per-user DPAPI blob (Base64) in the
// value "Password". Nothing of them is built into the program, and none of
// them is ever logged.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sentrix/mailer/mail_form.h"

namespace sentrix {

inline constexpr const char* kMailSettingsApplication = "Sentrix";
inline constexpr const char* kMailSettingsSection = "Mail";

using mailer::DefaultPort;
using mailer::MailSecurity;
using mailer::SecurityOf;
using mailer::SecurityValue;

struct MailSettings {
  std::string host;
  uint16_t port = 587;  // DefaultPort(security) when "Port" is not set
  MailSecurity security = MailSecurity::kStartTls;
  std::string account;  // empty: no authentication
  std::string sender, recipient;
  // Each wait (connecting, sending, a reply) and the whole conversation.
  std::chrono::seconds stepTimeout{30};
  std::chrono::seconds deadline{120};
  // For a server whose certificate no trusted root vouches for (a private
  // or self-signed one): the SHA-256 of that certificate, 32 bytes, which
  // is then the one accepted, and the server must offer STARTTLS. Empty:
  // the machine's trusted roots and the host name decide.
  std::string certificateSha256;
  // The names of settings that are missing or unreadable, e.g. "Host, Port".
  std::string problems;
};

MailSettings LoadMailSettings();

// The settings the Mail settings window edits (Host, Port, Security,
// Account, Sender, Recipient); the others stay as they are. False when the
// registry refused one.
bool SaveMailSettings(const MailSettings& settings);

// The account's password, unprotected for this user; nothing when none is
// kept or it cannot be unprotected here. The caller wipes it after use.
std::optional<std::string> LoadMailPassword();
// Protects the password for this user and keeps it; false when the
// platform or the registry refused.
bool SaveMailPassword(std::string_view password);
// Whether a password is kept (without unprotecting it).
bool HasMailPassword();
// Removes the kept password; true when none is left.
bool DeleteMailPassword();

}  // namespace sentrix
