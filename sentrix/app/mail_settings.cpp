#include "sentrix/app/mail_settings.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "common/text_rules.h"
#include "common/win32/settings.h"
#include "sentrix/mailer/mail_text.h"

namespace sentrix {

namespace {

// Ties the blob to this use, so that no other program's DPAPI blob passes for it.
constexpr char kEntropy[] = "Orvane feedback mail";

std::string Setting(const char* key) {
  return std::string(common::TrimBlanks(common::GetSetting(kMailSettingsApplication, kMailSettingsSection, key)));
}

// A whole number within [low, high], or nothing.
std::optional<long> NumberOf(const std::string& text, long low, long high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

void Note(std::string& problems, const char* name) {
  if (!problems.empty()) problems += ", ";
  problems += name;
}

}  // namespace

MailSettings LoadMailSettings() {
  MailSettings s;
  s.host = Setting("Host");
  s.account = Setting("Account");
  s.sender = Setting("Sender");
  s.recipient = Setting("Recipient");
  if (s.host.empty() || s.host.find_first_of(" \t\r\n") != std::string::npos) Note(s.problems, "Host");
  if (auto security = SecurityOf(Setting("Security"))) s.security = *security;
  else Note(s.problems, "Security");
  // A password never goes out unencrypted.
  if (s.security == MailSecurity::kNone && !s.account.empty() && s.problems.find("Security") == std::string::npos)
    Note(s.problems, "Security");
  s.port = DefaultPort(s.security);
  const std::string port = Setting("Port");
  if (!port.empty()) {
    if (auto value = NumberOf(port, 1, 65535)) s.port = static_cast<uint16_t>(*value);
    else Note(s.problems, "Port");
  }
  if (!mailer::IsMailAddress(s.sender)) Note(s.problems, "Sender");
  if (!mailer::IsMailAddress(s.recipient)) Note(s.problems, "Recipient");
  if (const std::string t = Setting("TimeoutSeconds"); !t.empty()) {
    if (auto value = NumberOf(t, 1, 3600)) s.stepTimeout = std::chrono::seconds(*value);
    else Note(s.problems, "TimeoutSeconds");
  }
  if (const std::string t = Setting("DeadlineSeconds"); !t.empty()) {
    if (auto value = NumberOf(t, 1, 3600)) s.deadline = std::chrono::seconds(*value);
    else Note(s.problems, "DeadlineSeconds");
  }
  if (const std::string pin = Setting("CertificateSha256"); !pin.empty()) {
    // Hex digits, with or without the colons and blanks tools print.
    std::string bytes;
    int high = -1;
    bool bad = false;
    for (char c : pin) {
      if (c == ':' || c == ' ') continue;
      const int digit = c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) {
        bad = true;
        break;
      }
      if (high < 0) {
        high = digit;
      } else {
        bytes += static_cast<char>(high * 16 + digit);
        high = -1;
      }
    }
    if (bad || high >= 0 || bytes.size() != 32) Note(s.problems, "CertificateSha256");
    else s.certificateSha256 = bytes;
  }
  return s;
}

std::optional<std::string> LoadMailPassword() {
  const std::string text = Setting("Password");
  if (text.empty()) return std::nullopt;
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                            nullptr, nullptr))
    return std::nullopt;
  std::vector<BYTE> blob(size);
  if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, blob.data(), &size,
                            nullptr, nullptr))
    return std::nullopt;
  DATA_BLOB in{size, blob.data()};
  DATA_BLOB entropy{sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::string password(reinterpret_cast<const char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return password;
}

bool SaveMailSettings(const MailSettings& settings) {
  const auto save = [](const char* key, std::string_view value) {
    return common::SaveSetting(kMailSettingsApplication, kMailSettingsSection, key, value);
  };
  bool saved = save("Host", settings.host);
  saved = save("Port", std::to_string(settings.port)) && saved;
  saved = save("Security", SecurityValue(settings.security)) && saved;
  saved = save("Account", settings.account) && saved;
  saved = save("Sender", settings.sender) && saved;
  saved = save("Recipient", settings.recipient) && saved;
  return saved;
}

bool HasMailPassword() { return !Setting("Password").empty(); }

bool DeleteMailPassword() {
  return common::DeleteSetting(kMailSettingsApplication, kMailSettingsSection, "Password");
}

bool SaveMailPassword(std::string_view password) {
  DATA_BLOB in{static_cast<DWORD>(password.size()), reinterpret_cast<BYTE*>(const_cast<char*>(password.data()))};
  DATA_BLOB entropy{sizeof kEntropy - 1, reinterpret_cast<BYTE*>(const_cast<char*>(kEntropy))};
  DATA_BLOB out{};
  // Per user: only this account on this machine can read it back.
  if (!CryptProtectData(&in, L"Orvane feedback mail", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return false;
  DWORD size = 0;
  bool saved = false;
  if (CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &size)) {
    std::string text(size, '\0');
    if (CryptBinaryToStringA(out.pbData, out.cbData, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, text.data(), &size)) {
      text.resize(size);
      saved = common::SaveSetting(kMailSettingsApplication, kMailSettingsSection, "Password", text);
    }
  }
  LocalFree(out.pbData);
  return saved;
}

}  // namespace sentrix
