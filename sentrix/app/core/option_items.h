// The options as menu items: which item of which menu shows an option, and
// the caption and check mark it carries for the option's state.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sentrix/app/core/options.h"

namespace sentrix {

struct OptionItem {
  Option option;
  unsigned windowId;  // item of the console window's menu; 0 = none
  unsigned trayId;    // item of the tray menu; 0 = none
};

// Every option that a menu shows, in the option table's order.
const std::array<OptionItem, 10>& OptionItems();
// The item that carries command `id` in either menu, or null.
const OptionItem* OptionItemOfCommand(unsigned id);
// The item of an option, or null (hasRegSuccess has none).
const OptionItem* OptionItemOf(Option option);

// The five key-help texts, in this order: Insert, Divide, Multiply, Plus,
// Minus. Each is the common prefix followed directly by its own ending.
using KeyHelpTexts = std::array<std::string, 5>;
KeyHelpTexts BuildKeyHelpTexts(std::string_view prefix, const std::array<std::string, 5>& endings);

struct ItemState {
  std::string caption;
  bool checked = false;
};
// The caption and check mark of an option's item: checked exactly when on;
// items with an on/off caption also change their caption.
ItemState ItemStateOf(Option option, bool on, const KeyHelpTexts& keyHelp);

}  // namespace sentrix
