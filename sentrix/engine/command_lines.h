// Command lines the engine starts other programs with, and the small text
// rules around them. The leading blanks stand where a program name would
// stand, so the started program skips them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sentrix {

// Longest command line handed to one process start (the platform's limit
// is 32,767 characters including the terminator).
inline constexpr std::size_t kMaxCommandLine = 32000;

// Twelve blanks and the id list ("-12-15").
std::wstring PromptorCommandLine(std::string_view ids);

// Eight blanks, the program's full path, ";" and the window title. Built
// without a fixed bound; the title is read with at most 259 characters.
std::wstring KernelWizardCommandLine(std::wstring_view programPath, std::wstring_view windowTitle);

// The arrow key a wheel event is forwarded as: up (38) when the wheel turned
// away from the user (positive delta, in the high word of the mouse data),
// down (40) when it turned towards the user. A zero or partial delta goes by
// its sign, so every event gives one consistent direction.
unsigned WheelArrowKey(uint32_t mouseData);

// Joins id lists into Promptor command lines: normally one, split only where
// one line would pass kMaxCommandLine.
std::vector<std::wstring> PromptorCommandLines(const std::vector<int32_t>& ids);

}  // namespace sentrix
