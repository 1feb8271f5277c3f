// Where the feedback mailer finds its server and account: the per-user
// settings of "Sentrix", section "Mail" (Host, Port, Account, Sender,
// Recipient, TimeoutSeconds, DeadlineSeconds, CertificateSha256), and the
// account's password
// kept as a per-user DPAPI blob (Base64) in the value "Password". Nothing
// of them is built into the program, and none of them is ever logged.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sentrix {

inline constexpr const char* kMailSettingsApplication = "Sentrix";
inline constexpr const char* kMailSettingsSection = "Mail";

struct MailSettings {
  std::string host;
  uint16_t port = 25;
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

// The account's password, unprotected for this user; nothing when none is
// kept or it cannot be unprotected here. The caller wipes it after use.
std::optional<std::string> LoadMailPassword();
// Protects the password for this user and keeps it; false when the
// platform or the registry refused.
bool SaveMailPassword(std::string_view password);

}  // namespace sentrix
