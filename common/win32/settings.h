// Per-user program settings: string values under
// HKEY_CURRENT_USER\Software\VB and VBA Program Settings\<application>\<section>,
// one key per section, the place every editor program keeps its layout.
#pragma once

#include <string>
#include <string_view>

namespace common {

// Stores value as a string value named key, creating the keys as needed.
// False when the registry refuses the write.
bool SaveSetting(std::string_view application, std::string_view section, std::string_view key,
                 std::string_view value);

// The stored string, or defaultValue when the application, section or key
// is missing or the value is not a string.
std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue = {});

// Removes one key's value, or a whole section when key is empty. True when
// nothing of it is left (also when it was never there).
bool DeleteSetting(std::string_view application, std::string_view section, std::string_view key = {});

}  // namespace common
