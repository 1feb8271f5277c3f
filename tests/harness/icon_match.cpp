#include "tests/harness/icon_match.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/win32/handles.h"

namespace harness {

namespace {

std::vector<uint32_t> Drawn(HICON icon, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  common::WindowDC screen(nullptr);
  common::MemoryDC dc(CreateCompatibleDC(screen.get()));
  const common::Bitmap bitmap(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bits) return {};
  const common::SelectedObject selected(dc.get(), bitmap.get());
  std::fill_n(static_cast<uint32_t*>(bits), pixels.size(), 0x00FF00FFu);  // magenta
  DrawIconEx(dc.get(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::memcpy(pixels.data(), bits, pixels.size() * sizeof(uint32_t));
  return pixels;
}

}  // namespace

SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
  const common::Bitmap mask(info.hbmMask), colour(info.hbmColor);
  BITMAP bm{};
  GetObjectW(mask.get(), sizeof bm, &bm);
  // A monochrome icon keeps its AND and XOR masks one above the other.
  return {bm.bmWidth, colour ? bm.bmHeight : bm.bmHeight / 2};
}

bool IconMatchesResource(HICON icon, HMODULE module, int id) {
  const SIZE size = IconSize(icon);
  const int width = size.cx, height = size.cy;
  if (width <= 0 || height <= 0) return false;
  const common::Icon ours(
      static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, 0)));
  if (!ours) return false;
  const auto shown = Drawn(icon, width, height);
  return !shown.empty() && shown == Drawn(ours.get(), width, height);
}

bool ScreenShowsIcon(HWND window, HICON icon, COLORREF ground) {
  const SIZE size = IconSize(icon);
  RECT place{};
  if (size.cx <= 0 || size.cy <= 0 || !GetWindowRect(window, &place)) return false;
  if (place.right - place.left < size.cx || place.bottom - place.top < size.cy) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  common::WindowDC screen(nullptr);
  common::MemoryDC dc(CreateCompatibleDC(screen.get()));
  void* shownBits = nullptr;
  void* drawnBits = nullptr;
  const common::Bitmap shown(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &shownBits, nullptr, 0));
  const common::Bitmap drawn(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &drawnBits, nullptr, 0));
  if (!shownBits || !drawnBits) return false;
  {
    const common::SelectedObject selected(dc.get(), shown.get());
    BitBlt(dc.get(), 0, 0, size.cx, size.cy, screen.get(), place.left, place.top, SRCCOPY);
  }
  {
    const common::SelectedObject selected(dc.get(), drawn.get());
    const common::Brush brush(CreateSolidBrush(ground));
    const RECT all{0, 0, size.cx, size.cy};
    FillRect(dc.get(), &all, brush.get());
    DrawIconEx(dc.get(), 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
  }
  GdiFlush();
  const size_t bytes = static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * sizeof(uint32_t);
  return std::memcmp(shownBits, drawnBits, bytes) == 0;
}

}  // namespace harness
