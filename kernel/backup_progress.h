// Long work of the backup off the window's thread: Kernel keeps handling
// its messages (painting, moving, the others' reload requests) while it
// runs, and a progress bar shows for a large set of commands.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "store/storetool/transfer.h"

namespace kernel {

// Work of more commands than this shows its progress.
inline constexpr size_t kProgressShownAbove = 1000;
// The progress window's class, for the tests to find it.
inline constexpr const wchar_t* kProgressClass = L"OrvaneBackupProgress";

// Runs `job` on a thread of its own and returns once it has ended,
// handling this thread's messages meanwhile; `owner` is disabled as under
// a modal dialog. Once the job tells of more than kProgressShownAbove
// items, a window titled `caption` shows their progress in a bar, below
// `label` and the share done ("Importing 10000 commands (45%)"). An
// exception of the job is thrown again here; a WM_QUIT that arrived is
// posted again.
void RunWithProgress(HWND owner, const std::wstring& caption, const std::wstring& label,
                     const std::function<void(const storetool::Progress&)>& job);

}  // namespace kernel
