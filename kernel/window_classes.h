// The window classes by which other programs find Kernel's windows.
#pragma once

#include <windows.h>

namespace kernel {

inline constexpr const wchar_t* kFormClass = L"ThunderRT6FormDC";
inline constexpr const wchar_t* kFrameClass = L"ThunderRT6Frame";
// A superclass of the common tree view.
inline constexpr const wchar_t* kTreeClass = L"TreeView20WndClass";
// The themed background behind the frames.
inline constexpr const wchar_t* kBackdropClass = L"OrvaneBackdrop";

inline constexpr const wchar_t* kKernelTitle = L"Orvane Kernel";

// Registers the frame, tree and backdrop classes (once per process); false
// when the system refuses one.
bool RegisterControlClasses(HINSTANCE instance);

}  // namespace kernel
