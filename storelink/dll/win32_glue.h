// What the exports need of Windows beyond the store: the local time and
// the list box.
#pragma once

#include <windows.h>

#include <string>

#include "store/datetime.h"

namespace storelink {

// The local date and time, to the second.
store::DateTime LocalNow();

// Adds one line (UTF-8) to a list box; throws when the list box refuses it.
void AddListBoxLine(HWND listBox, const std::string& line);

}  // namespace storelink
