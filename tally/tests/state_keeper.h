// For tests that change the shared state: the stored switches, read
// directly, and put back as they were when the keeper goes.
#pragma once

#include <windows.h>

#include <optional>

namespace tallytest {

inline constexpr const wchar_t* kStateKey = L"Software\\Corvel\\Orvane\\SharedState";

// The REG_DWORD value name ("ThemeState", "KeybAnim"), when stored.
std::optional<DWORD> StoredSwitch(const wchar_t* name);
// Stores the value, or removes it for nothing.
void PutSwitch(const wchar_t* name, std::optional<DWORD> value);

class StateKeeper {
 public:
  StateKeeper() : theme_(StoredSwitch(L"ThemeState")), keyb_(StoredSwitch(L"KeybAnim")) {}
  ~StateKeeper() {
    PutSwitch(L"ThemeState", theme_);
    PutSwitch(L"KeybAnim", keyb_);
  }
  StateKeeper(const StateKeeper&) = delete;
  StateKeeper& operator=(const StateKeeper&) = delete;

 private:
  std::optional<DWORD> theme_, keyb_;
};

}  // namespace tallytest
