// The shortcut dialogs' pictures: the keyboard (Picture1), the pressed key
// (picButton) drawn over a key while it flashes, and the layout of the
// keyboard picture. make_keyboard_art.py draws them at build time from the
// key table in kernel/core/shortcut_entry.cpp and from the layout below
// (it reads the lines between the markers), and writes keyboard.avi, the
// intro clip, from the same drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kernel::art {

// Twips on the keyboard picture.
// keyboard-layout-begin
inline constexpr int kPictureWidth = 9240;
inline constexpr int kPictureHeight = 5100;
// The display that lblComando stands in.
inline constexpr int kDisplayLeft = 1230;
inline constexpr int kDisplayTop = 330;
inline constexpr int kDisplayWidth = 6795;
inline constexpr int kDisplayHeight = 1020;
// The keyboard's body, around the keys.
inline constexpr int kBodyLeft = 960;
inline constexpr int kBodyTop = 1830;
inline constexpr int kBodyWidth = 7320;
inline constexpr int kBodyHeight = 3090;
// The line of help below the display.
inline constexpr int kHintTop = 1440;
inline constexpr int kHintHeight = 300;
// keyboard-layout-end

// An 8-bit picture: a palette and its rows, compressed as a DIB's RLE8
// (bottom row first, as a BITMAPINFOHEADER with BI_RLE8 describes it).
struct ArtImage {
  int width = 0, height = 0;            // pixels
  int twipsPerPixel = 15;               // at 96 DPI
  const unsigned char* palette = nullptr;  // colours × (red, green, blue)
  int colours = 0;
  const unsigned char* rle = nullptr;
  size_t rleSize = 0;
};

extern const ArtImage kKeyboardPicture;
extern const ArtImage kPressedKey;

// The palette index of every pixel, top row first; empty when the data do
// not make a whole picture.
std::vector<uint8_t> DecodeRle8(const ArtImage& image);

}  // namespace kernel::art
