#include "sentrix/registry/registry.h"

#include <vector>

#include "common/win32/handles.h"
#include "common/win32/text.h"

namespace registry {

int Settings::Get(const char* name, std::string* text, uint32_t* number) const {
  if (text) text->clear();
  if (number) *number = 0;
  if (!name) return 0;
  common::RegKey key;
  if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) return 0;
  const std::wstring valueName = common::Widen(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 0;
  if (type == REG_DWORD) {
    DWORD value = 0;
    size = sizeof value;
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
      return 0;
    if (number) *number = value;
    return 1;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    // Room for a terminator the stored data may lack.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
    DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS)
      return 0;
    buffer.back() = L'\0';
    if (text) *text = common::Narrow(buffer.data());
    return 1;
  }
  return 0;
}

int Settings::Set(const char* name, uint32_t type, const char* text, uint32_t number) const {
  if (!name || (type != kTypeNumber && type != kTypeText)) return 0;
  common::RegKey key;
  if (RegCreateKeyExW(root_, subKey_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.put(),
                      nullptr) != ERROR_SUCCESS)
    return 0;
  const std::wstring valueName = common::Widen(name);
  LSTATUS status;
  if (type == kTypeNumber) {
    const DWORD value = number;
    status = RegSetValueExW(key.get(), valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                            sizeof value);
  } else {
    const std::wstring wide = common::Widen(text ? text : "");
    status = RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  }
  return status == ERROR_SUCCESS ? 1 : 0;
}

int RGGetValue(const char* name, std::string* text, uint32_t* number) {
  return Settings(HKEY_CURRENT_USER, kSentrixKey).Get(name, text, number);
}

int RGSetValue(const char* name, uint32_t type, const char* text, uint32_t number) {
  return Settings(HKEY_CURRENT_USER, kSentrixKey).Set(name, type, text, number);
}

}  // namespace registry
