// The console window's menu bar and the tray menu, with the option items'
// captions and check marks kept in step with the options.
#pragma once

#include <windows.h>

#include "common/win32/handles.h"
#include "sentrix/app/core/option_items.h"
#include "sentrix/app/core/options.h"

namespace sentrix {

// Wine lays out a pop-up item with the right-to-left order flag as an empty
// row of no height (no caption, no highlight), so there the "&Close Orvane"
// row goes without that flag; Windows keeps the resource's flags.
bool MenusDropRightOrder();

class Menus {
 public:
  Menus() = default;
  Menus(const Menus&) = delete;
  Menus& operator=(const Menus&) = delete;

  // Takes the window's own menu and loads the tray menu.
  void Load(HWND window, HINSTANCE instance);
  HMENU window() const { return window_; }
  HMENU tray() const { return tray_; }

  // Sets the caption and check mark of an option's item in both menus.
  void ShowOption(Option option, bool on, const KeyHelpTexts& keyHelp);
  void ShowAll(const SentrixOptions& options, const KeyHelpTexts& keyHelp);

 private:
  HMENU window_ = nullptr;  // the window's own; it goes with the window
  common::Menu trayResource_;  // owns the tray pop-up
  HMENU tray_ = nullptr;
};

}  // namespace sentrix
