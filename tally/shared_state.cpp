// The exported operations of tallybox.dll and tallyport.dll.
#include <windows.h>

#include "common/win32/handles.h"
#include "tally/switch_text.h"
#include "tally/tally.h"

namespace {

constexpr const wchar_t* kStateKey = L"Software\\Corvel\\Orvane\\SharedState";
constexpr const wchar_t* kThemeValue = L"ThemeState";
constexpr const wchar_t* kKeybAnimValue = L"KeybAnim";

int32_t Store(const wchar_t* name, const char* text) {
  auto on = tally::ParseSwitchText(text);
  if (!on) return 0;
  common::RegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kStateKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return 0;
  DWORD value = *on ? 1 : 0;
  LONG rc = RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  return rc == ERROR_SUCCESS ? 1 : 0;
}

int32_t Load(const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, kStateKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
    return 0;
  return value != 0 ? 1 : 0;
}

}  // namespace

extern "C" {

int32_t __stdcall SDSetThemeState(const char* state) { return Store(kThemeValue, state); }
int32_t __stdcall SDSetKeybAnim(const char* state) { return Store(kKeybAnimValue, state); }
int32_t __stdcall SDGetThemeState(char*) { return Load(kThemeValue); }
int32_t __stdcall SDGetKeybAnim(char*) { return Load(kKeybAnimValue); }

}  // extern "C"
