// The frames that hold the window's buttons, box and filters: plain
// containers with an etched edge that hand what their controls report to
// the window.
#pragma once

#include <windows.h>

namespace maintenance {

inline constexpr const wchar_t* kPanelClass = L"ThunderRT6Frame";

// Registers the panel class once per process; false when the system refuses it.
bool RegisterPanelClass(HINSTANCE instance);

}  // namespace maintenance
