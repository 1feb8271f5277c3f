#include "kernel/commands_toolbar.h"

#include "kernel/resource.h"

namespace kernel {

const std::array<ToolbarButton, kToolbarButtonCount>& ToolbarButtons() {
  static const std::array<ToolbarButton, kToolbarButtonCount> buttons = {{
      {1, "Delete", L"Exclude command <Ctrl - X>", STD_DELETE},
      {2, "AddSimple", L"Add simple command <Ctrl - A>", STD_FILENEW},
      {3, "AddGroup", L"Add aggregated command <Ctrl - G>", STD_FILEOPEN},
      {4, "", L"", 0},
      {5, "ShortCut", L"Attach a key shortcut to the command <Ctrl - S>", STD_PROPERTIES},
      {6, "", L"", 0},
      {7, "Timer", L"Schedule command execution time(s) <Ctrl T>", STD_FIND},
      {8, "", L"", 0},
      {9, "Execute", L"Execute command <Ctrl - R>", STD_PRINT},
      {10, "", L"", 0},
      {11, "copy", L"Copy command <Ctrl - C>", STD_COPY},
      {12, "hascontent", L"Command copied", STD_FILESAVE},
      {13, "paste", L"Paste command <Ctrl - V>", STD_PASTE},
  }};
  return buttons;
}

std::string_view ActionOfButton(int index) {
  if (index < 1 || index > kToolbarButtonCount) return {};
  std::string_view key = ToolbarButtons()[static_cast<size_t>(index - 1)].key;
  if (key == "copy") return "copytoolbar";
  if (key == "paste") return "pastetoolbar";
  if (key == "hascontent") return {};
  return key;
}

int CommandOfButton(int index) { return IDB_TOOLBAR_FIRST + index - 1; }

int ButtonOfCommand(int commandId) {
  int index = commandId - IDB_TOOLBAR_FIRST + 1;
  return index >= 1 && index <= kToolbarButtonCount ? index : 0;
}

HWND CommandsToolbar::Create(HWND parent, HINSTANCE instance) {
  hwnd_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"",
                          WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0,
                          0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_TOOLBAR1)), instance, nullptr);
  if (!hwnd_) return nullptr;
  SendMessageW(hwnd_, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(hwnd_, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  TBBUTTON tb[kToolbarButtonCount] = {};
  for (const auto& b : ToolbarButtons()) {
    TBBUTTON& t = tb[b.index - 1];
    t.idCommand = CommandOfButton(b.index);
    if (b.key.empty()) {
      t.fsStyle = BTNS_SEP;
    } else {
      t.iBitmap = b.image;
      t.fsStyle = BTNS_BUTTON;
      t.fsState = TBSTATE_ENABLED;
      if (b.index == kHasContentButton) t.fsState |= TBSTATE_HIDDEN;
    }
    t.iString = -1;
    tips_[static_cast<size_t>(b.index - 1)] = b.toolTip;
  }
  SendMessageW(hwnd_, TB_ADDBUTTONSW, kToolbarButtonCount, reinterpret_cast<LPARAM>(tb));
  SendMessageW(hwnd_, TB_AUTOSIZE, 0, 0);
  return hwnd_;
}

int CommandsToolbar::Height() const {
  RECT r{};
  if (hwnd_) GetWindowRect(hwnd_, &r);
  return r.bottom - r.top;
}

void CommandsToolbar::ShowButton(int index, bool visible) {
  SendMessageW(hwnd_, TB_HIDEBUTTON, static_cast<WPARAM>(CommandOfButton(index)), MAKELPARAM(visible ? FALSE : TRUE, 0));
}

void CommandsToolbar::EnableButton(int index, bool enabled) {
  SendMessageW(hwnd_, TB_ENABLEBUTTON, static_cast<WPARAM>(CommandOfButton(index)), MAKELPARAM(enabled ? TRUE : FALSE, 0));
}

bool CommandsToolbar::IsEnabled(int index) const {
  return SendMessageW(hwnd_, TB_ISBUTTONENABLED, static_cast<WPARAM>(CommandOfButton(index)), 0) != 0;
}

bool CommandsToolbar::OnGetDispInfo(NMTTDISPINFOW& info) const {
  int index = ButtonOfCommand(static_cast<int>(info.hdr.idFrom));
  if (!index || ToolbarButtons()[static_cast<size_t>(index - 1)].key.empty()) return false;
  info.hinst = nullptr;
  info.lpszText = const_cast<wchar_t*>(tips_[static_cast<size_t>(index - 1)].c_str());
  return true;
}

}  // namespace kernel
