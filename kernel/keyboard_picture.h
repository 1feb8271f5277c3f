// Picture1: the keyboard picture of the shortcut dialogs, drawn to the
// window's DPI. In frmShortcut its keys flash as they are typed or clicked
// and a click is hit-tested against the key table; in frmShortcutEdit it
// only decorates.
#pragma once

#include <windows.h>

#include "common/win32/handles.h"
#include "common/win32/window_base.h"

namespace kernel {

// Sent to the parent when a mouse button goes up on the picture: wParam is
// the key index hit (-1 for none), lParam the point in twips (MAKELPARAM x, y).
inline constexpr UINT kMsgPictureClick = WM_APP + 41;

class KeyboardPicture : public common::WindowBase {
 public:
  struct Look {
    bool clickable = true;  // clicks are reported; the whole picture at the window's DPI
    bool hint = true;       // the line of help below the display
    // Otherwise the keyboard alone, fitted to the window: a decoration.
  };
  KeyboardPicture() = default;
  ~KeyboardPicture() override;

  // A child of `parent` at the given place (pixels) and control id.
  bool Create(HWND parent, int id, RECT place, Look look);
  // The size the whole picture takes at `dpi`, in pixels.
  static SIZE PixelSize(UINT dpi);

  // Draws the pressed key over key `index`, waits 20 ms, beeps at 1000 Hz
  // for 20 ms and takes it away again.
  void Flash(int index);
  // Draws the pressed key over key `index` (-1: over none) at once.
  void ShowPressed(int index);
  // The key being drawn pressed; -1 when none.
  int flashing() const { return flashing_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc);
  void OnButtonUp(LPARAM lp);
  bool LoadPictures();

  Look look_;
  UINT dpi_ = 96;
  common::Bitmap keyboard_;
  common::Bitmap pressed_;
  SIZE keyboardPixels_{0, 0};
  SIZE pressedPixels_{0, 0};
  common::Font hintFont_;
  int flashing_ = -1;
};

}  // namespace kernel
