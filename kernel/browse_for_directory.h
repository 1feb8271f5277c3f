// BrowseDirectorysOnly: the shell's folder-browse dialog.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kernel {

// Shows the folder-browse dialog owned by owner, with the title text, file
// system folders only, not below the domain, with a status text, and the
// initial folder selected. The chosen folder's path, or "" when cancelled
// (or when the choice has no file-system path).
std::string BrowseForDirectory(HWND owner, std::string_view title, std::string_view initialFolder);

}  // namespace kernel
