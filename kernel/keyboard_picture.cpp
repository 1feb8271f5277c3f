#include "kernel/keyboard_picture.h"

#include <windowsx.h>

#include <cstring>
#include <vector>

#include "common/win32/dpi.h"
#include "kernel/art/keyboard_art.h"
#include "kernel/core/shortcut_entry.h"

namespace kernel {

namespace {

constexpr const wchar_t* kPictureClass = L"OrvaneKeyboardPicture";
constexpr const wchar_t* kHint = L"Type the letters and digits, or click their keys: Enter registers, Esc cancels.";
constexpr COLORREF kHintColour = RGB(84, 92, 108);

// An 8-bit DIB section of one of the pictures.
HBITMAP BitmapOf(const art::ArtImage& image, SIZE& size) {
  const std::vector<uint8_t> pixels = art::DecodeRle8(image);
  if (pixels.empty() || image.colours <= 0 || image.colours > 256) return nullptr;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = image.width;
  info.header.biHeight = -image.height;  // top row first, as decoded
  info.header.biPlanes = 1;
  info.header.biBitCount = 8;
  info.header.biCompression = BI_RGB;
  info.header.biClrUsed = static_cast<DWORD>(image.colours);
  for (int i = 0; i < image.colours; ++i) {
    const unsigned char* c = image.palette + i * 3;
    info.colours[i] = RGBQUAD{c[2], c[1], c[0], 0};
  }
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return bitmap;
  const size_t width = static_cast<size_t>(image.width), stride = (width + 3) & ~size_t{3};
  for (int y = 0; y < image.height; ++y)
    std::memcpy(static_cast<unsigned char*>(bits) + static_cast<size_t>(y) * stride, pixels.data() + y * width, width);
  GdiFlush();
  size = SIZE{image.width, image.height};
  return bitmap;
}

RECT KeyPixels(const KeyArea& k, UINT dpi) {
  return RECT{common::TwipsToPixels(k.left, dpi), common::TwipsToPixels(k.top, dpi),
              common::TwipsToPixels(k.left + k.width, dpi), common::TwipsToPixels(k.top + k.height, dpi)};
}

}  // namespace

KeyboardPicture::~KeyboardPicture() {
  if (hwnd()) DestroyWindow(hwnd());
}

SIZE KeyboardPicture::PixelSize(UINT dpi) {
  return SIZE{common::TwipsToPixels(art::kPictureWidth, dpi), common::TwipsToPixels(art::kPictureHeight, dpi)};
}

bool KeyboardPicture::Create(HWND parent, int id, RECT place, Look look) {
  look_ = look;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kPictureClass;
  if (!RegisterClassOnce(wc)) return false;
  if (!LoadPictures()) return false;
  return WindowBase::Create(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place.left, place.top,
                            place.right - place.left, place.bottom - place.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance) != nullptr;
}

bool KeyboardPicture::LoadPictures() {
  keyboard_.reset(BitmapOf(art::kKeyboardPicture, keyboardPixels_));
  pressed_.reset(BitmapOf(art::kPressedKey, pressedPixels_));
  return keyboard_ && pressed_;
}

LRESULT KeyboardPicture::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      dpi_ = common::DpiOf(hwnd());
      hintFont_.reset(common::CreateMessageFont(dpi_));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      Paint(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (look_.clickable) OnButtonUp(lp);
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

void KeyboardPicture::Paint(HDC dc) {
  const UINT dpi = common::DpiOf(hwnd());
  if (dpi != dpi_) {
    dpi_ = dpi;
    hintFont_.reset(common::CreateMessageFont(dpi_));
  }
  RECT client;
  GetClientRect(hwnd(), &client);
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  // Drawn off screen first, so that a flash never shows half drawn.
  common::MemoryDC canvas(CreateCompatibleDC(dc));
  common::Bitmap surface(CreateCompatibleBitmap(dc, width, height));
  common::MemoryDC source(CreateCompatibleDC(dc));
  if (!canvas || !surface || !source) return;
  common::SelectedObject onCanvas(canvas.get(), surface.get());
  FillRect(canvas.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  SetStretchBltMode(canvas.get(), HALFTONE);
  SetBrushOrgEx(canvas.get(), 0, 0, nullptr);
  {
    common::SelectedObject picture(source.get(), keyboard_.get());
    if (look_.clickable) {
      const SIZE size = PixelSize(dpi_);
      StretchBlt(canvas.get(), 0, 0, size.cx, size.cy, source.get(), 0, 0, keyboardPixels_.cx, keyboardPixels_.cy,
                 SRCCOPY);
    } else {
      // The keyboard's body, as large as the window lets it be.
      const int scale = art::kKeyboardPicture.twipsPerPixel;
      const int sx = art::kBodyLeft / scale, sy = art::kBodyTop / scale;
      const int sw = art::kBodyWidth / scale, sh = art::kBodyHeight / scale;
      int dw = width, dh = MulDiv(width, sh, sw);
      if (dh > height) {
        dh = height;
        dw = MulDiv(height, sw, sh);
      }
      StretchBlt(canvas.get(), (width - dw) / 2, (height - dh) / 2, dw, dh, source.get(), sx, sy, sw, sh, SRCCOPY);
    }
  }
  const auto keys = KeyTable();
  if (flashing_ >= 0 && flashing_ < static_cast<int>(keys.size())) {
    common::SelectedObject button(source.get(), pressed_.get());
    const RECT r = KeyPixels(keys[static_cast<size_t>(flashing_)], dpi_);
    StretchBlt(canvas.get(), r.left, r.top, r.right - r.left, r.bottom - r.top, source.get(), 0, 0, pressedPixels_.cx,
               pressedPixels_.cy, SRCAND);
  }
  if (look_.hint) {
    common::SelectedObject font(canvas.get(), hintFont_.get());
    SetBkMode(canvas.get(), TRANSPARENT);
    SetTextColor(canvas.get(), kHintColour);
    RECT line{common::TwipsToPixels(art::kDisplayLeft, dpi_), common::TwipsToPixels(art::kHintTop, dpi_),
              common::TwipsToPixels(art::kDisplayLeft + art::kDisplayWidth, dpi_),
              common::TwipsToPixels(art::kHintTop + art::kHintHeight, dpi_)};
    DrawTextW(canvas.get(), kHint, -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
  BitBlt(dc, 0, 0, width, height, canvas.get(), 0, 0, SRCCOPY);
}

void KeyboardPicture::ShowPressed(int index) {
  flashing_ = index;
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void KeyboardPicture::Flash(int index) {
  ShowPressed(index);
  Sleep(20);
  Beep(1000, 20);
  ShowPressed(-1);
}

void KeyboardPicture::OnButtonUp(LPARAM lp) {
  const UINT dpi = common::DpiOf(hwnd());
  const int x = common::PixelsToTwips(GET_X_LPARAM(lp), dpi), y = common::PixelsToTwips(GET_Y_LPARAM(lp), dpi);
  SendMessageW(GetParent(hwnd()), kMsgPictureClick, static_cast<WPARAM>(HitKey(x, y)),
               MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

}  // namespace kernel
