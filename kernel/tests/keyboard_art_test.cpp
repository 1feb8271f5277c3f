// The pictures the build draws: whole, of the size the layout gives, and
// with the keys where the key table says.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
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

// keyboard.avi as the build wrote it: an 8-bit RLE8 video the animation
// control plays, of at least two frames, whose last frame is the picture.
TEST(KeyboardArt, TheClipIsAnRle8VideoEndingOnThePicture) {
  std::ifstream in(KERNEL_ART_CLIP, std::ios::binary);
  ASSERT_TRUE(in) << KERNEL_ART_CLIP;
  const std::string avi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, avi.data() + at, 4);
    return v;
  };
  ASSERT_GT(avi.size(), 64u);
  EXPECT_EQ(avi.substr(0, 4), "RIFF");
  EXPECT_EQ(avi.substr(8, 4), "AVI ");
  EXPECT_EQ(u32(4), avi.size() - 8);
  const size_t avih = avi.find("avih"), strh = avi.find("strh"), strf = avi.find("strf"), movi = avi.find("movi");
  ASSERT_NE(avih, std::string::npos);
  ASSERT_NE(strh, std::string::npos);
  ASSERT_NE(strf, std::string::npos);
  ASSERT_NE(movi, std::string::npos);
  const uint32_t frames = u32(avih + 8 + 16);
  EXPECT_GE(frames, 2u);
  EXPECT_EQ(u32(avih + 8 + 24), 1u) << "one stream, no sound";
  EXPECT_EQ(avi.substr(strh + 8, 8), "vidsRLE ");
  // The format: BITMAPINFOHEADER, 8 bits, BI_RLE8, the picture's size.
  EXPECT_EQ(static_cast<int>(u32(strf + 8 + 4)), art::kKeyboardPicture.width);
  EXPECT_EQ(static_cast<int>(u32(strf + 8 + 8)), art::kKeyboardPicture.height);
  EXPECT_EQ(avi[strf + 8 + 14], 8);
  EXPECT_EQ(u32(strf + 8 + 16), 1u);
  // Every frame a whole picture; the last one the keyboard picture itself.
  size_t at = movi + 4;
  std::string last;
  uint32_t seen = 0;
  while (at + 8 <= avi.size() && avi.substr(at, 4) == "00dc") {
    const uint32_t size = u32(at + 4);
    last = avi.substr(at + 8, size);
    art::ArtImage frame = art::kKeyboardPicture;
    frame.rle = reinterpret_cast<const unsigned char*>(last.data());
    frame.rleSize = last.size();
    EXPECT_EQ(art::DecodeRle8(frame).size(), static_cast<size_t>(frame.width * frame.height)) << "frame " << seen;
    at += 8 + size + (size & 1);
    ++seen;
  }
  EXPECT_EQ(seen, frames);
  EXPECT_EQ(last, std::string(reinterpret_cast<const char*>(art::kKeyboardPicture.rle), art::kKeyboardPicture.rleSize));
  EXPECT_EQ(avi.substr(at, 4), "idx1");
}
