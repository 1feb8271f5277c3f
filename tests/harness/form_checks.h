// Checks of a form as a user meets it, in the test's own process: whether
// a grid's captions show whole and inside it, where Tab takes the focus,
// and the access keys of its labels and buttons.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace harness {

// The data columns of a grid's list view (after the record selector) whose
// caption is cut, or that end outside the list view; "" when every caption
// shows whole inside it.
std::string CaptionProblems(HWND list);

// The controls that take the focus as Tab is pressed `steps` times from
// `start`, each key handed to `form` as its message loop does.
std::vector<HWND> TabWalk(HWND form, HWND start, int steps);

// A control's access key: the character after its text's "&", upper case;
// 0 when it has none.
wchar_t AccessKey(HWND control);

// The controls (by their ids) without an access key, or whose key another
// of them has too; "" when each has its own.
std::string AccessKeyProblems(const std::vector<HWND>& controls);

// Alt and a key in `form`, as its message loop hands it on: the control
// that has the focus afterwards.
HWND PressAccessKey(HWND form, wchar_t key);

}  // namespace harness
