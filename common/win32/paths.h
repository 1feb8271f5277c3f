#pragma once

#include <windows.h>

#include <string>

namespace common {

// Full path of a module's file (null = the program); "" when unknown.
std::wstring ModulePath(HMODULE module = nullptr);
// Folder of a module's file, without a trailing backslash (null = the program).
std::wstring ModuleFolder(HMODULE module = nullptr);
// Folder of the running program, without a trailing backslash.
inline std::wstring ProgramFolder() { return ModuleFolder(nullptr); }
// The module that holds this code (a DLL's own handle).
HMODULE ThisModule();

}  // namespace common
