#include "kernel/art/keyboard_art.h"

namespace kernel::art {

std::vector<uint8_t> DecodeRle8(const ArtImage& image) {
  if (image.width <= 0 || image.height <= 0 || !image.rle) return {};
  const size_t width = static_cast<size_t>(image.width), height = static_cast<size_t>(image.height);
  std::vector<uint8_t> pixels(width * height, 0);
  // Rows count from the bottom, as in the DIB.
  size_t x = 0, row = 0;
  auto put = [&](uint8_t index) {
    if (x < width && row < height) pixels[(height - 1 - row) * width + x] = index;
    ++x;
  };
  const unsigned char* p = image.rle;
  const unsigned char* end = image.rle + image.rleSize;
  while (p + 1 < end) {
    const unsigned char count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      for (int i = 0; i < count; ++i) put(value);
    } else if (value == 0) {  // end of line
      x = 0;
      ++row;
    } else if (value == 1) {  // end of picture
      return row + 1 >= height ? pixels : std::vector<uint8_t>{};
    } else if (value == 2) {  // move right and up
      if (p + 1 >= end) break;
      x += p[0];
      row += p[1];
      p += 2;
    } else {  // `value` pixels as they are, padded to a word
      const size_t n = value, padded = n + (n & 1);
      if (static_cast<size_t>(end - p) < padded) break;
      for (size_t i = 0; i < n; ++i) put(p[i]);
      p += padded;
    }
  }
  return {};
}

}  // namespace kernel::art
