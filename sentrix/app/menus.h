// The console window's menu bar and the tray menu, with the option items'
// captions and check marks kept in step with the options.
#pragma once

#include <windows.h>

#include "sentrix/app/core/option_items.h"
#include "sentrix/app/core/options.h"

namespace sentrix {

class Menus {
 public:
  Menus() = default;
  ~Menus();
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
  HMENU window_ = nullptr;
  HMENU trayResource_ = nullptr;  // owns the tray pop-up
  HMENU tray_ = nullptr;
};

}  // namespace sentrix
