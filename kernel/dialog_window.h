// What Kernel's dialogs (the shortcut forms and the schedule editor) share:
// keys that the form takes before its controls, the modal loop, their
// boxes, and the editor window that opened them.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "common/win32/guarded_dialog.h"

namespace kernel {

class FrmCommands;

// The dialogs' boxes carry this title.
inline constexpr const wchar_t* kDialogBoxTitle = L"Orvane";

// Keys for `form`'s child windows go to the form itself when `takes` says
// so: the key message is retargeted before it is translated and
// dispatched, so the form gets the key down and the character it makes,
// and the control never sees it. Works for keys typed and posted alike.
using KeyFilter = bool (*)(UINT message, WPARAM key);
void RouteKeysToForm(HWND form, KeyFilter takes);
void StopRoutingKeys(HWND form);

// Dialog keys in the active one of Kernel's forms, for the message loops:
// Tab and Shift+Tab move the focus through the form's tab stops in their
// order (into panels marked WS_EX_CONTROLPARENT), the arrows through a
// group, Enter clicks the button the form names for DM_GETDEFID. A key the
// form takes itself (RouteKeysToForm sends it to the form) is left to it.
// True when the message was handled and must not be dispatched again.
bool IsFormDialogKey(MSG& msg);
// A form's answer to DM_GETDEFID: the push button that has the focus, else
// the button `fallback` (0: none, and Enter clicks nothing).
LRESULT DefaultButtonAnswer(HWND form, int fallback);

// The modal part of Kernel's dialogs: the shared guarded loop with the
// forms' own dialog keys (IsFormDialogKey).
class ModalRun : public common::ModalRun {
 public:
  ModalRun() : common::ModalRun(&IsFormDialogKey) {}
};

// Puts sibling controls in this window order, the first on top: the order
// Tab walks, and the one in which a caption's access key reaches the field
// after it.
void SetTabOrder(std::span<const HWND> order);

// Moves `window` to the middle of its owner when the owner shows, else of
// the screen's work area.
void CenterOver(HWND window, HWND owner);

// The editor window behind `owner`, or null when the dialog was not opened
// from it.
FrmCommands* EditorOf(HWND owner);
// Whether a node of the editor's commands tree is selected.
bool EditorHasSelection(HWND owner);
// Reloads the editor's tree after a dialog changed a command, unless the
// editor is not shown.
void RebuildEditorTree(HWND owner);
// Empties panel 3 of the editor's status bar.
void ClearEditorStatus(HWND owner);

// A box with kDialogBoxTitle; returns the button.
int ShowBox(HWND owner, std::string_view text, UINT flags);

}  // namespace kernel
