#include "tally/tests/state_keeper.h"

#include "common/win32/handles.h"

namespace tallytest {

std::optional<DWORD> StoredSwitch(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kStateKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

void PutSwitch(const wchar_t* name, std::optional<DWORD> value) {
  common::RegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return;
  if (value) RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*value), sizeof *value);
  else RegDeleteValueW(key.get(), name);
}

}  // namespace tallytest
