// Asking the other running programs to read the commands again after this
// one changed them: Kernel reloads its commands tree on an F5 key-down in
// the tree; Maintenance and its batch edition reload on an F5 key-up in
// their windows. A program that is not running is simply not asked.
#pragma once

#include <windows.h>

namespace common {

inline constexpr const wchar_t* kFormClass = L"ThunderRT6FormDC";
inline constexpr const wchar_t* kKernelTitle = L"Orvane Kernel";
inline constexpr const wchar_t* kMaintenanceTitle = L"Orvane Maintenance";
inline constexpr const wchar_t* kBatchEditionTitle = L"Orvane Commands Batch Edition";

// Kernel's commands tree: in the window titled "Orvane Kernel" the second
// child of class "ThunderRT6Frame", in that frame the second child of class
// "TreeView20WndClass". Null when Kernel is not running or has another shape.
HWND FindKernelCommandsTree();

// Posts the F5 key-down (lParam 0) to Kernel's commands tree; true when a
// tree was found and the message posted.
bool AskKernelToReload();

// Posts the F5 key-up (lParam 0) to the window "Orvane Maintenance" and then
// to "Orvane Commands Batch Edition"; returns how many were asked.
int AskMaintenanceToReload();

}  // namespace common
