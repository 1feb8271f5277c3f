// StatusBar1: three panels - the current date, the current time (both kept
// up to date by Tick) and what the editor is doing.
#pragma once

#include <windows.h>

#include <string>

namespace kernel {

class StatusBar {
 public:
  HWND Create(HWND parent, HINSTANCE instance);
  HWND hwnd() const { return hwnd_; }
  int Height() const;
  // Follows the parent's new size or DPI.
  void Layout(UINT dpi);
  // Writes the current date and time into panels 1 and 2.
  void Tick();
  // panel: 1 to 3.
  void SetPanelText(int panel, const std::wstring& text);
  std::wstring PanelText(int panel) const;

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace kernel
