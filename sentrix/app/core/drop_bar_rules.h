// The drop bar's rules, apart from the windows: when a drag opens it, where
// it sits, and the command line each dropped file gives Kernel.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sentrix {

// Twelve blanks where a program name would stand, then the file: bare when
// it ends in exactly "exe" or "EXE" (a program), in double quotes
// otherwise ("Setup.Exe" too). Built without a fixed bound.
std::wstring DroppedFileCommandLine(std::wstring_view path);

struct BarRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
};

// A left-button drag pushed against the bottom edge of the monitor under
// the pointer: the hook's position is the one before the system keeps the
// pointer on the screen, so pushing on gives a y at or past the bottom.
bool PushedAgainstBottom(int32_t pointerY, const BarRect& monitor);

enum class TaskbarEdge { kUnknown, kLeft, kTop, kRight, kBottom };

// The taskbar as the shell describes it: its edge and auto-hide state, and
// where its window is now (an auto-hidden one lies mostly off the screen
// until it slides in). An empty rectangle: nothing known.
struct TaskbarState {
  TaskbarEdge edge = TaskbarEdge::kUnknown;
  bool autoHide = false;
  BarRect window;
};

struct PlacementInput {
  int32_t pointerX = 0;
  int32_t width = 0, height = 0;  // the bar's
  BarRect monitor;                // the monitor under the pointer
  BarRect work;                   // its work area
  TaskbarState taskbar;
  int ticks = 0;  // placement ticks waited so far
};

// How long an auto-hidden taskbar at the bottom is waited for, in ticks of
// kPlacementTickMs: about three seconds.
inline constexpr int kPlacementTickMs = 100;
inline constexpr int kPlacementTicks = 30;

struct Placement {
  bool wait = false;  // an auto-hidden taskbar is sliding in: ask again next tick
  int32_t x = 0, y = 0;
};

// Where the bar goes: its right edge at the pointer, resting on the bottom
// taskbar of the monitor when it shows there (the work area's bottom
// otherwise), or 30 pixels above the monitor's bottom once an auto-hidden
// taskbar has not come in time; always clamped inside the work area.
Placement PlaceDropBar(const PlacementInput& in);

}  // namespace sentrix
