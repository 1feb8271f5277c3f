#include "sentrix/engine/wheel_forwarder.h"

#include <windows.h>

#include "sentrix/engine/command_lines.h"

namespace sentrix {

namespace {

// The grid programs that follow the mouse wheel, in the order they are told.
constexpr const wchar_t* kWheelTitles[] = {L"Orvane Maintenance", L"Orvane Command Prospects",
                                           L"Orvane Commands Batch Edition"};

}  // namespace

void WheelForwarder::Forward(uint32_t mouseData) const {
  const unsigned key = WheelArrowKey(mouseData);
  for (const wchar_t* title : kWheelTitles) {
    HWND grid = FindWindowW(nullptr, title);
    if (grid) PostMessageW(grid, WM_KEYDOWN, key, 0);
  }
}

}  // namespace sentrix
