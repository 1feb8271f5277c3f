// The shell's side of "Add Start-menu programs": the Start menu's program
// folders, and their shortcuts read with the shell's link interface.
#pragma once

#include <string>
#include <vector>

#include "prospects/core/start_menu.h"

namespace prospects {

// The machine's and then the user's Start-menu program folders (those that
// the system names).
std::vector<std::wstring> StartMenuFolders();

// Every ".lnk" file in these folders and their subfolders, resolved without
// searching for a target that moved (which could take long and show a
// window). Other files (".url", "desktop.ini") are not shortcuts to read; a
// file that does not load as a shortcut is left out. The thread's COM
// apartment is set up for the call when it has none.
std::vector<StartMenuShortcut> ReadShortcuts(const std::vector<std::wstring>& folders);

}  // namespace prospects
