// Sentrix's settings library: named values kept under one registry key of
// the current user. Numbers are REG_DWORD values, texts REG_SZ values; a
// value that does not exist reads as 0 (or as an empty text).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace registry {

inline constexpr uint32_t kTypeText = REG_SZ;
inline constexpr uint32_t kTypeNumber = REG_DWORD;

inline constexpr const wchar_t* kSentrixKey = L"Software\\Corvel\\Orvane\\Sentrix";

// One key's values. The key is opened for each call and created on the
// first write, so a missing key is simply an empty set of values.
class Settings {
 public:
  Settings(HKEY root, std::wstring subKey) : root_(root), subKey_(std::move(subKey)) {}

  // Reads `name` (UTF-8). A REG_DWORD value lands in *number, a REG_SZ value
  // in *text; either pointer may be null. The outputs are always set: 0 and
  // "" when the value is absent, of the other kind or unreadable. Returns 1
  // when the value existed and was read, else 0.
  int Get(const char* name, std::string* text, uint32_t* number) const;
  // Writes `name` as `type` (kTypeNumber: `number`; kTypeText: `text`, null
  // meaning ""). Returns 1 on success, 0 for a failure or an unknown type.
  int Set(const char* name, uint32_t type, const char* text, uint32_t number) const;

 private:
  HKEY root_;
  std::wstring subKey_;
};

// The library's two calls on Sentrix's own key
// (HKEY_CURRENT_USER\Software\Corvel\Orvane\Sentrix).
int RGGetValue(const char* name, std::string* text, uint32_t* number);
int RGSetValue(const char* name, uint32_t type, const char* text, uint32_t number);

}  // namespace registry
