#include "sentrix/app/menus.h"

#include <string>

#include "common/win32/text.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

// An id that the menu lacks is skipped.
void SetItem(HMENU menu, unsigned id, const ItemState& state) {
  if (!menu || !id) return;
  std::wstring caption = common::Widen(state.caption);
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE;
  info.dwTypeData = caption.data();
  info.fState = state.checked ? MFS_CHECKED : MFS_UNCHECKED;
  SetMenuItemInfoW(menu, id, FALSE, &info);
}

bool RunningOnWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void ClearRightOrder(HMENU menu, unsigned id) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  if (!GetMenuItemInfoW(menu, id, FALSE, &info) || !(info.fType & MFT_RIGHTORDER)) return;
  info.fType &= ~static_cast<UINT>(MFT_RIGHTORDER);
  SetMenuItemInfoW(menu, id, FALSE, &info);
}

}  // namespace

bool MenusDropRightOrder() {
  static const bool drop = RunningOnWine();
  return drop;
}

void Menus::Load(HWND window, HINSTANCE instance) {
  window_ = GetMenu(window);
  trayResource_.reset(LoadMenuW(instance, MAKEINTRESOURCEW(IDR_TRAY_MENU)));
  tray_ = trayResource_ ? GetSubMenu(trayResource_.get(), 0) : nullptr;
  if (tray_ && MenusDropRightOrder()) ClearRightOrder(tray_, IDM_TRAY_CLOSE);
}

void Menus::ShowOption(Option option, bool on, const KeyHelpTexts& keyHelp) {
  const OptionItem* item = OptionItemOf(option);
  if (!item) return;
  const ItemState state = ItemStateOf(option, on, keyHelp);
  SetItem(window_, item->windowId, state);
  SetItem(tray_, item->trayId, state);
}

void Menus::ShowAll(const SentrixOptions& options, const KeyHelpTexts& keyHelp) {
  for (const OptionItem& item : OptionItems()) ShowOption(item.option, options.On(item.option), keyHelp);
}

}  // namespace sentrix
