// What the parts of frmCommands' implementation share.
#pragma once

#include <windows.h>

namespace kernel {

// The form's private messages.
enum : UINT {
  kMsgReload = WM_APP + 1,        // reopen the store and reload the tree
  kMsgFormKey = WM_APP + 2,       // wParam: a key the form takes before its controls
  kMsgBrowseFolder = WM_APP + 3,  // open the folder chooser of the simple editor
};
// wParam of kMsgFormKey for Esc and for Ctrl and a letter.
inline constexpr WPARAM kFormKeyEscape = 0x10000;
inline constexpr WPARAM kFormKeyCtrl = 0x20000;  // | the letter's virtual key
inline constexpr WPARAM kFormKeyTab = 0x40000;   // | kFormKeyShift for Shift+Tab
inline constexpr WPARAM kFormKeyShift = 0x1;

HWND Child(HWND parent, const wchar_t* cls, DWORD style, int id, DWORD exStyle = 0);
void Place(HWND w, int x, int y, int cx, int cy);

inline constexpr const wchar_t* kBoxTitle = L"Orvane";

class FrmCommands;
// The one editor form of the process, which the keyboard preview serves.
extern FrmCommands* previewForm;

}  // namespace kernel
