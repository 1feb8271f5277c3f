// Toolbar1: the editor's action buttons, found by their index (1 to 13) and
// their key.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <string_view>

namespace kernel {

struct ToolbarButton {
  int index;                // from 1, as the toolbar counts
  std::string_view key;     // "" for a separator
  const wchar_t* toolTip;
  int image;                // standard toolbar image standing in for the artwork
};

inline constexpr int kToolbarButtonCount = 13;
inline constexpr int kHasContentButton = 12;  // shown only while a copy waits to be pasted

const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons();
// The action a click runs: the button's key, but "copytoolbar" and
// "pastetoolbar" for the copy and paste buttons; "" for no action.
std::string_view ActionOfButton(int index);
int CommandOfButton(int index);
// The index of a command id; 0 when it is none of the toolbar's.
int ButtonOfCommand(int commandId);

class CommandsToolbar {
 public:
  HWND Create(HWND parent, HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }
  int Height() const;

  const std::wstring& ToolTip(int index) const { return tips_.at(static_cast<size_t>(index - 1)); }
  void SetToolTip(int index, std::wstring text) { tips_.at(static_cast<size_t>(index - 1)) = std::move(text); }
  void ShowButton(int index, bool visible);
  void EnableButton(int index, bool enabled);
  bool IsEnabled(int index) const;
  // Answers the tool tip's request for a button's text; false when the
  // request is not for one of the buttons.
  bool OnGetDispInfo(NMTTDISPINFOW& info) const;

 private:
  HWND hwnd_ = nullptr;
  std::array<std::wstring, kToolbarButtonCount> tips_;
};

}  // namespace kernel
