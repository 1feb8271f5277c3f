// UTF-8 inside, UTF-16 at the W calls, the system code page at byte-string
// boundaries.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace common {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// The system (ANSI) code page, for callers that speak zero-terminated bytes.
std::string ToAnsi(std::string_view utf8);
std::string FromAnsi(std::string_view ansi);

// The system's text for an error code, with the code: "File not found. (error 2)";
// "Windows error N." when the system has none.
std::string SystemErrorText(unsigned long error);

// A window's or control's whole text.
std::wstring WindowText(HWND window);

// Text `id` of a module's string table ("" when it has none).
std::wstring ResourceText(HINSTANCE module, UINT id);

}  // namespace common
