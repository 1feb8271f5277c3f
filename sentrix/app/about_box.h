// The About box: the program icon, the product name and version, OK and a
// button that opens the maker's web page.
#pragma once

#include <windows.h>

#include "sentrix/app/shell_open.h"

namespace sentrix {

inline constexpr const wchar_t* kMakerWebPage = L"https://www.corvel-software.example/orvane/";

// Modal; owned by `owner`, topmost while it is open, with Orvane's icon as
// its window icon. The web page opens through `opener`.
void ShowAboutBox(HINSTANCE instance, HWND owner, ShellOpener& opener);

}  // namespace sentrix
