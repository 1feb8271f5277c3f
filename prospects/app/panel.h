// The panels that hold the window's boxes and buttons: plain containers
// with an etched edge, which hand what their controls report to the window.
#pragma once

#include <windows.h>

namespace prospects {

inline constexpr const wchar_t* kPanelClass = L"ThunderRT6Frame";

// Registers the panel class once per process; false when the system refuses it.
bool RegisterPanelClass(HINSTANCE instance);

}  // namespace prospects
