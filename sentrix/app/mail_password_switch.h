// "sentrix.exe /MailPassword": an administrator's way to store the feedback
// mail's password for this user without any window, read from standard
// input (its first line), never from the command line, where other
// programs and the process list could read it. An empty line removes the
// stored password. Nothing else of Sentrix starts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sentrix {

inline constexpr std::wstring_view kMailPasswordSwitch = L"/MailPassword";

// Whether the argument text is the switch (letter case and blanks around
// ignored).
bool IsMailPasswordSwitch(std::wstring_view argumentText);

// The password of the input: its first line without the line end.
std::string FirstLine(std::string_view input);

// Reads standard input, stores (or removes) the password and says so on
// standard output when there is one. The process's exit code: 0 when
// stored or removed, 1 when the platform refused, 2 without any input.
int RunMailPasswordSwitch();

}  // namespace sentrix
