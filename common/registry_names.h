// The product's names in the registry, which the installer, Hatchway,
// Remover and the store's key reader all look up. Nothing else here, so
// that any program may include it without taking in the store.
#pragma once

namespace common {

inline constexpr const wchar_t* kProductKey = L"Software\\Corvel\\Orvane\\2.0.0";
inline constexpr const wchar_t* kStoreKeyValue = L"StoreKey";
// The installed programs' folder, and the machine's data folder that holds
// their store: both written by the installer.
inline constexpr const wchar_t* kProgramFolderValue = L"ProgramFolder";
inline constexpr const wchar_t* kDataFolderValue = L"DataFolder";

}  // namespace common
