// Whether a window shows one of our own icons: the icon compared pixel for
// pixel with an icon resource of a module.
#pragma once

#include <windows.h>

namespace harness {

// The icon looks exactly like the icon resource `id` of `module` loaded at
// the icon's own size, both drawn on a ground no icon of ours uses.
bool IconMatchesResource(HICON icon, HMODULE module, int id);

// The window (an icon control of another program, say) shows `icon` on
// the screen: its top-left pixels are the icon drawn at its own size on
// the window's background colour `ground`.
bool ScreenShowsIcon(HWND window, HICON icon, COLORREF ground);

// The icon's size in pixels; 0 x 0 for no icon.
SIZE IconSize(HICON icon);

}  // namespace harness
