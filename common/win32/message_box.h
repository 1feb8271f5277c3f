// Message boxes that stay inside the screen, whatever their text holds. A
// message box grows to its longest word and its number of lines: a path of
// a thousand characters makes it several screens wide, and a long reason
// pushes its button off the bottom. Here every word wider than a line is
// shortened in its middle when it is a path (its start and its file stay
// readable) or broken into lines otherwise, and a text of more lines than
// the screen holds gives up lines in its middle, so that its beginning (what
// failed) and its end (why) both show.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace common {

// How far a message's text may reach, in the units of the width function.
struct MessageLimits {
  int lineWidth = 0;  // the widest line
  int wrapWidth = 0;  // where a message box breaks its lines at blanks, at the narrowest
  int lines = 0;      // the most lines, broken at wrapWidth
};

using TextWidth = std::function<int(std::wstring_view)>;

// The text with every word wider than lineWidth shortened or broken, and
// lines given up in the middle ("..." stands in their place) when more than
// `lines` would show. A text that fits comes back unchanged.
std::wstring FitMessageText(std::wstring_view text, const MessageLimits& limits, const TextWidth& width);

// The limits of a message box on the monitor of `owner` (the primary one
// without), measured in pixels of the system's message font.
MessageLimits MessageLimitsFor(HWND owner);

// MessageBoxW with the text fitted to the screen of `owner`. Every box that
// shows a text not fixed in advance (a path, a command, a system's reason)
// goes through here.
int ShowMessageBox(HWND owner, std::wstring_view text, const wchar_t* title, UINT flags);

}  // namespace common
