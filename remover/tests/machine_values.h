// Values under HKEY_LOCAL_MACHINE (the 32-bit view, where the installer
// writes) for the tests of Remover and the installer: written, removed, and
// kept as they were before a test.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/win32/handles.h"

namespace removertest {

inline void SetMachineText(const wchar_t* subKey, const wchar_t* name, const std::wstring& text,
                           DWORD type = REG_SZ) {
  common::RegKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                            key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key.get(), name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

inline void DeleteMachineValue(const wchar_t* subKey, const wchar_t* name) {
  common::RegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, key.put()) == ERROR_SUCCESS)
    RegDeleteValueW(key.get(), name);
}

// A string value, or nothing when it is missing or not text.
inline std::optional<std::wstring> RegistryText(HKEY root, const wchar_t* subKey, const wchar_t* name) {
  DWORD size = 0;
  if (RegGetValueW(root, subKey, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegGetValueW(root, subKey, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  text.resize(wcslen(text.c_str()));
  return text;
}

// A machine value as it was before the test, put back at its end: the
// product key also holds the store key, which every other test needs.
class MachineValueKeeper {
 public:
  MachineValueKeeper(const wchar_t* subKey, const wchar_t* name) : subKey_(subKey), name_(name) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, subKey_, name_, RRF_RT_ANY | RRF_NOEXPAND, &type_, nullptr, &size) ==
        ERROR_SUCCESS) {
      data_.emplace(size);
      RegGetValueW(HKEY_LOCAL_MACHINE, subKey_, name_, RRF_RT_ANY | RRF_NOEXPAND, &type_, data_->data(), &size);
    }
  }
  ~MachineValueKeeper() {
    if (!data_) {
      DeleteMachineValue(subKey_, name_);
      return;
    }
    common::RegKey key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subKey_, 0, nullptr, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr,
                        key.put(), nullptr) == ERROR_SUCCESS)
      RegSetValueExW(key.get(), name_, 0, type_, data_->data(), static_cast<DWORD>(data_->size()));
  }
  MachineValueKeeper(const MachineValueKeeper&) = delete;
  MachineValueKeeper& operator=(const MachineValueKeeper&) = delete;

 private:
  const wchar_t* subKey_;
  const wchar_t* name_;
  DWORD type_ = 0;
  std::optional<std::vector<BYTE>> data_;
};

}  // namespace removertest
