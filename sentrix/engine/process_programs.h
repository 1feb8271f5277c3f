// The program files of other processes. The image path is read with
// QueryFullProcessImageNameW first, which works for 64-bit processes too;
// only when that fails are the process's modules listed (what a 32-bit
// program can list), taking those whose name ends like ".exe".
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace sentrix {

// Every program file of the process, in module order (normally one); empty
// when the process cannot be opened.
std::vector<std::wstring> ProgramFilesOfProcess(DWORD processId);

// The first of them, or "" (the resource wizard's program).
std::wstring ProgramOfProcess(DWORD processId);

// The processes that own top-level windows, visible or not, each once, in
// the order of their first window.
std::vector<DWORD> ProcessesWithTopLevelWindows();

}  // namespace sentrix
