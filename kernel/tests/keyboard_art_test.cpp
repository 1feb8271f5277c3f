// The pictures the build draws: whole, of the size the layout gives, and
// with the keys where the key table says.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernel/art/keyboard_art.h"
#include "kernel/core/shortcut_entry.h"

namespace art = kernel::art;

namespace {

struct Rgb {
  int r, g, b;
  int Brightness() const { return (r * 3 + g * 4 + b * 2) / 9; }
};

Rgb At(const art::ArtImage& image, const std::vector<uint8_t>& pixels, int xTwips, int yTwips) {
  const int x = xTwips / image.twipsPerPixel, y = yTwips / image.twipsPerPixel;
  const unsigned char* c = image.palette + 3 * pixels[static_cast<size_t>(y * image.width + x)];
  return Rgb{c[0], c[1], c[2]};
}

}  // namespace

TEST(KeyboardArt, ThePictureIsWholeAndDrawnToTheKeyTable) {
  const art::ArtImage& picture = art::kKeyboardPicture;
  EXPECT_EQ(picture.twipsPerPixel, 15);
  EXPECT_EQ(picture.width, art::kPictureWidth / 15);
  EXPECT_EQ(picture.height, art::kPictureHeight / 15);
  ASSERT_GT(picture.colours, 16);
  ASSERT_LE(picture.colours, 256);
  const std::vector<uint8_t> pixels = art::DecodeRle8(picture);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(picture.width * picture.height));
  for (uint8_t index : pixels) ASSERT_LT(index, picture.colours);

  // Every key of the table is a light keycap, seen near its top left corner
  // (off the legend), and the gap to its left is the keyboard's dark body.
  for (const kernel::KeyArea& k : kernel::KeyTable()) {
    const Rgb face = At(picture, pixels, k.left + 90, k.top + 60);
    EXPECT_GT(face.Brightness(), 200) << "key " << int(k.key) << " at " << k.left << "," << k.top;
    const Rgb gap = At(picture, pixels, k.left - 30, k.top + k.height / 2);
    EXPECT_LT(gap.Brightness(), 150) << "left of key " << int(k.key);
  }
  // The display is dark, the background around the keyboard light.
  EXPECT_LT(At(picture, pixels, art::kDisplayLeft + art::kDisplayWidth / 2, art::kDisplayTop + art::kDisplayHeight / 2)
                .Brightness(),
            60);
  EXPECT_GT(At(picture, pixels, 300, art::kPictureHeight - 200).Brightness(), 200);
}

TEST(KeyboardArt, ThePressedKeyTintsByAnd) {
  const art::ArtImage& key = art::kPressedKey;
  const std::vector<uint8_t> pixels = art::DecodeRle8(key);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(key.width * key.height));
  // Drawn with AND over a white key, it leaves a visible blue: more blue
  // than red everywhere, and nothing dark enough to hide a legend.
  for (uint8_t index : pixels) {
    ASSERT_LT(index, key.colours);
    const unsigned char* c = key.palette + 3 * index;
    EXPECT_GT(c[2], c[0]);
    EXPECT_GE(c[0], 0x70);
  }
}

TEST(KeyboardArt, BrokenDataDecodeToNothing) {
  const unsigned char palette[3] = {1, 2, 3};
  const unsigned char whole[] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 1};  // a run of 2, a literal of 3 padded
  const unsigned char cut[] = {2, 0, 0, 0, 0, 3, 0, 0};             // the literal runs off the end
  const unsigned char short_[] = {2, 0, 0, 1};                      // ends after one of two rows
  art::ArtImage image;
  image.width = 3;
  image.height = 2;
  image.palette = palette;
  image.colours = 1;
  image.rle = whole;
  image.rleSize = sizeof whole;
  EXPECT_EQ(art::DecodeRle8(image).size(), 6u);
  image.rle = cut;
  image.rleSize = sizeof cut;
  EXPECT_TRUE(art::DecodeRle8(image).empty());
  image.rle = short_;
  image.rleSize = sizeof short_;
  EXPECT_TRUE(art::DecodeRle8(image).empty());
  image.rle = nullptr;
  EXPECT_TRUE(art::DecodeRle8(image).empty());
}
