#pragma once

#include <windows.h>

#include <string>

namespace common {

struct StartOptions {
  DWORD priority = 0;           // creation flags, e.g. HIGH_PRIORITY_CLASS
  bool hidden = false;          // STARTF_USESHOWWINDOW with SW_HIDE
  int show = -1;                // else STARTF_USESHOWWINDOW with this SW_ value; -1: none
  bool inheritHandles = false;
  const wchar_t* folder = nullptr;  // working folder; null = the caller's
};

// Starts `program` with exactly `commandLine` (no program-name token is
// added) and lets it go: its handles are closed at once.
bool StartProgram(const std::wstring& program, const std::wstring& commandLine, const StartOptions& options = {});

}  // namespace common
