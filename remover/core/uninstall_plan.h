// What Remover starts, worked out from the registry texts it reads: the
// product's uninstaller from "UninstallString" and the companion product's
// from "InstallDir". Portable, so that the rules are tested natively.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace remover {

struct Launch {
  std::wstring file;        // the program to open
  std::wstring parameters;  // passed with it, as they stand
  bool operator==(const Launch&) const = default;
};

// The companion product's uninstaller and the parameters it is given.
inline constexpr const wchar_t* kCompanionUninstaller = L"VuduZaviza.exe";
inline constexpr const wchar_t* kCompanionParameters = L" /tCORVEL";

// The uninstaller string as the installer writes it: the program between
// the first two double quotes, then its parameters, everything after the
// closing quote unchanged (its leading blank included). A quote that is
// never closed ends the program at the end of the text, with no
// parameters. Nothing without an opening quote (where an unquoted path
// ends cannot be known), or when the program is not an absolute path.
std::optional<Launch> SplitUninstallString(std::wstring_view text);

// True for an absolute folder below a root: "X:\name..." or
// "\\server\share...", either separator. A drive's root, an empty text and
// a relative folder are not (the companion's uninstaller is never looked
// for at the root of a drive or the current folder).
bool IsAbsoluteFolderBelowRoot(std::wstring_view folder);

// The companion's uninstaller inside `installDir` (trailing separators
// dropped before the file name), or nothing for a folder that is not an
// absolute folder below a root.
std::optional<std::wstring> CompanionUninstallerIn(std::wstring_view installDir);

// Remover's own switch: "/S" among its arguments asks for a silent
// uninstall, handed on to the product's uninstaller.
bool AsksForSilence(std::wstring_view argumentText);

}  // namespace remover
