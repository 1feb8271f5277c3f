// The program's texts: the string table.
#pragma once

#include <windows.h>

#include <string>

namespace maintenance {

// A text of the program's string table ("" when it has none).
std::wstring Text(UINT id);

}  // namespace maintenance
