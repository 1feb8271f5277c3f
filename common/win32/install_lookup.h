// What the programs read to find what the installer left: a text value of
// the machine's registry, whether a path names a file, and whether a folder
// is the installed programs' folder.
#pragma once

#include <optional>
#include <string>

namespace common {

// A string value (plain, or expandable and then expanded) under
// HKEY_LOCAL_MACHINE, read in the 32-bit view, where the 32-bit installer
// writes, with the query right alone (enough for any account). Nothing
// when the key or the value is missing or not text.
std::optional<std::wstring> ReadMachineText(const wchar_t* subKey, const wchar_t* value);

// True when `path` names an existing file (not a folder).
bool IsFile(const std::wstring& path);

// A folder without trailing separators, a drive's root ("C:\\") kept whole.
std::wstring WithoutTrailingSeparators(std::wstring folder);

// True when `folder` is the installed programs' folder that the product key
// names ("ProgramFolder"): letter case and trailing separators aside. A
// portable copy, scripts/run's suite and a test's folder are not.
bool IsInstalledProgramFolder(const std::wstring& folder);

}  // namespace common
