#include "common/win32/settings.h"

#include <windows.h>

#include <vector>

#include "common/win32/text.h"

namespace common {

namespace {

constexpr const wchar_t* kSettingsRoot = L"Software\\VB and VBA Program Settings\\";

std::wstring SectionKey(std::string_view application, std::string_view section) {
  return kSettingsRoot + Widen(application) + L"\\" + Widen(section);
}

// Empty names would address the root or the application key itself.
bool Named(std::string_view application, std::string_view section) { return !application.empty() && !section.empty(); }

}  // namespace

bool SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value) {
  if (!Named(application, section) || key.empty()) return false;
  HKEY h = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(application, section).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring name = Widen(key), text = Widen(value);
  LONG rc = RegSetValueExW(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(h);
  return rc == ERROR_SUCCESS;
}

std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
  if (!Named(application, section) || key.empty()) return std::string(defaultValue);
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, SectionKey(application, section).c_str(), 0, KEY_QUERY_VALUE, &h) !=
      ERROR_SUCCESS)
    return std::string(defaultValue);
  std::wstring name = Widen(key);
  DWORD type = 0, size = 0;
  LONG rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, nullptr, &size);
  // One spare character so that a value stored without its terminator still ends.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    DWORD got = size;
    rc = RegQueryValueExW(h, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
    if (rc == ERROR_SUCCESS) size = got;
  }
  RegCloseKey(h);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string(defaultValue);
  size_t n = size / sizeof(wchar_t);
  if (n >= data.size()) n = data.size() - 1;
  std::wstring text(data.data(), n);
  auto nul = text.find(L'\0');
  if (nul != std::wstring::npos) text.resize(nul);
  return Narrow(text);
}

bool DeleteSetting(std::string_view application, std::string_view section, std::string_view key) {
  if (!Named(application, section)) return false;
  const std::wstring path = SectionKey(application, section);
  if (key.empty()) {
    LONG rc = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    if (rc == ERROR_SUCCESS) rc = RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
  }
  HKEY h = nullptr;
  LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &h);
  if (rc == ERROR_FILE_NOT_FOUND) return true;
  if (rc != ERROR_SUCCESS) return false;
  rc = RegDeleteValueW(h, Widen(key).c_str());
  RegCloseKey(h);
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace common
