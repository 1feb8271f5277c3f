// Texts of Sentrix's string table.
#pragma once

#include <windows.h>

#include <string>

#include "sentrix/app/core/option_items.h"

namespace sentrix {

std::wstring LoadText(HINSTANCE instance, UINT id);
// The five key-help texts: the common prefix (string 110) followed by the
// endings 111 to 115.
KeyHelpTexts LoadKeyHelpTexts(HINSTANCE instance);

}  // namespace sentrix
