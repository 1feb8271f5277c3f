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

}  // namespace

Menus::~Menus() {
  if (trayResource_) DestroyMenu(trayResource_);
}

void Menus::Load(HWND window, HINSTANCE instance) {
  window_ = GetMenu(window);
  if (trayResource_) DestroyMenu(trayResource_);
  trayResource_ = LoadMenuW(instance, MAKEINTRESOURCEW(IDR_TRAY_MENU));
  tray_ = trayResource_ ? GetSubMenu(trayResource_, 0) : nullptr;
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
