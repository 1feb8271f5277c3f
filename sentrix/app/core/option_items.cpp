#include "sentrix/app/core/option_items.h"

#include "sentrix/app/resource.h"

namespace sentrix {

const std::array<OptionItem, 10>& OptionItems() {
  static const std::array<OptionItem, 10> items = {{
      {Option::OnStartup, 0, IDM_TRAY_ON_STARTUP},
      {Option::keyboardAnim, 0, IDM_TRAY_KEYBOARD_ANIM},
      {Option::BeepOn, IDM_WINDOW_BEEP, IDM_TRAY_BEEP},
      {Option::DragDrop, IDM_WINDOW_DRAG_DROP, IDM_TRAY_DRAG_DROP},
      {Option::AltInsert, IDM_WINDOW_ALT_INSERT, IDM_TRAY_ALT_INSERT},
      {Option::AltPlus, IDM_WINDOW_ALT_PLUS, IDM_TRAY_ALT_PLUS},
      {Option::AltMinus, IDM_WINDOW_ALT_MINUS, IDM_TRAY_ALT_MINUS},
      {Option::AltMultiply, IDM_WINDOW_ALT_MULTIPLY, IDM_TRAY_ALT_MULTIPLY},
      {Option::AltDivide, IDM_WINDOW_ALT_DIVIDE, IDM_TRAY_ALT_DIVIDE},
      {Option::ThemeActive, 0, IDM_TRAY_THEME},
  }};
  return items;
}

const OptionItem* OptionItemOfCommand(unsigned id) {
  if (id == 0) return nullptr;
  for (const OptionItem& item : OptionItems())
    if (item.windowId == id || item.trayId == id) return &item;
  return nullptr;
}

const OptionItem* OptionItemOf(Option option) {
  for (const OptionItem& item : OptionItems())
    if (item.option == option) return &item;
  return nullptr;
}

KeyHelpTexts BuildKeyHelpTexts(std::string_view prefix, const std::array<std::string, 5>& endings) {
  KeyHelpTexts texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = std::string(prefix) + endings[i];
  return texts;
}

ItemState ItemStateOf(Option option, bool on, const KeyHelpTexts& keyHelp) {
  auto onOff = [on](const char* onCaption, const char* offCaption) {
    return ItemState{on ? onCaption : offCaption, on};
  };
  auto fixed = [on](const std::string& caption) { return ItemState{caption, on}; };
  switch (option) {
    case Option::OnStartup: return onOff("&Runs on Startup ON", "&Runs on Startup OFF");
    case Option::keyboardAnim: return onOff("&Keyboard Animation On", "&Keyboard Animation Off");
    case Option::BeepOn: return onOff("&Shortcut Key Sound On", "&Shortcut Key Sound Off");
    case Option::ThemeActive: return onOff("Theme On", "Theme Off");
    case Option::DragDrop: return fixed("Drag and Drop to Bottom of Desktop");
    case Option::AltInsert: return fixed(keyHelp[0]);
    case Option::AltDivide: return fixed(keyHelp[1]);
    case Option::AltMultiply: return fixed(keyHelp[2]);
    case Option::AltPlus: return fixed(keyHelp[3]);
    case Option::AltMinus: return fixed(keyHelp[4]);
    case Option::hasRegSuccess: break;
  }
  return ItemState{"", on};
}

}  // namespace sentrix
