// A modal input box: a prompt, one line of text, OK and Cancel.
#pragma once

#include <windows.h>

#include <string>

namespace kernel {

// The text typed, or "" when the user cancels.
std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title);

}  // namespace kernel
