#include "promptor/prompt/background.h"

#include "common/win32/dpi.h"

namespace promptor::prompt {

namespace {

COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
  auto c = [&](int x, int y) { return static_cast<BYTE>(x + (y - x) * num / den); };
  return RGB(c(GetRValue(a), GetRValue(b)), c(GetGValue(a), GetGValue(b)), c(GetBValue(a), GetBValue(b)));
}

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(dc, colour);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

constexpr COLORREF kTop = RGB(16, 28, 58);
constexpr COLORREF kBottom = RGB(10, 86, 108);
constexpr COLORREF kCap = RGB(34, 92, 124);
constexpr COLORREF kCapEdge = RGB(120, 196, 214);
constexpr COLORREF kCapLetter = RGB(210, 240, 248);

using common::MemoryDC;

}  // namespace

void ThemeBackground::Ensure(HDC reference, SIZE size, UINT dpi) {
  if (size.cx <= 0 || size.cy <= 0) return;
  if (bitmap_ && size.cx == size_.cx && size.cy == size_.cy && dpi == dpi_) return;
  brush_.reset();
  Draw(reference, size, dpi);
  if (bitmap_) brush_.reset(CreatePatternBrush(bitmap_.get()));
}

HBRUSH ThemeBackground::BrushFor(HDC dc, POINT at, SIZE size, UINT dpi) {
  Ensure(dc, size, dpi);
  SetBrushOrgEx(dc, -at.x, -at.y, nullptr);
  return brush_ ? brush_.get() : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void ThemeBackground::Paint(HDC dc, const RECT& area, SIZE size, UINT dpi) {
  Ensure(dc, size, dpi);
  if (!bitmap_) return;
  MemoryDC mem(CreateCompatibleDC(dc));
  if (!mem) return;
  common::SelectedObject picture(mem.get(), bitmap_.get());
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, mem.get(), area.left, area.top,
         SRCCOPY);
}

void ThemeBackground::Draw(HDC reference, SIZE size, UINT dpi) {
  bitmap_.reset(CreateCompatibleBitmap(reference, size.cx, size.cy));
  size_ = size;
  dpi_ = dpi;
  if (!bitmap_) return;
  MemoryDC mem(CreateCompatibleDC(reference));
  if (!mem) return;
  const HDC dc = mem.get();
  common::SelectedObject picture(dc, bitmap_.get());
  auto px = [dpi](int twips) { return common::TwipsToPixels(twips, dpi); };

  // Sky: a vertical gradient in bands two pixels high.
  for (int y = 0; y < size.cy; y += 2) {
    RECT band{0, y, size.cx, y + 2};
    FillColour(dc, band, Mix(kTop, kBottom, y, size.cy));
  }

  // A beam of light falling from the upper right.
  {
    const COLORREF beam = Mix(Mix(kTop, kBottom, 1, 2), RGB(90, 150, 190), 1, 4);
    POINT beamShape[] = {
        {size.cx * 55 / 100, 0}, {size.cx * 75 / 100, 0}, {size.cx * 45 / 100, size.cy}, {size.cx * 20 / 100, size.cy}};
    SetDCBrushColor(dc, beam);
    SetDCPenColor(dc, beam);
    common::SelectedObject brush(dc, GetStockObject(DC_BRUSH));
    common::SelectedObject pen(dc, GetStockObject(DC_PEN));
    Polygon(dc, beamShape, 4);
  }

  // Stars: a fixed scatter, the same at every size.
  unsigned seed = 20040307u;
  for (int i = 0; i < 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    int x = static_cast<int>((seed >> 8) % 10000u) * size.cx / 10000;
    seed = seed * 1103515245u + 12345u;
    int y = static_cast<int>((seed >> 8) % 10000u) * size.cy / 20000;
    int r = (seed >> 4) % 3 == 0 ? 2 : 1;
    RECT star{x, y, x + r, y + r};
    FillColour(dc, star, Mix(RGB(255, 255, 255), kTop, static_cast<int>((seed >> 12) % 3), 4));
  }

  // A row of key caps spelling the product's name, right of the middle.
  const common::Font font(common::CreatePointFont(L"Arial", 1000, true, dpi));
  const common::Pen edge(CreatePen(PS_SOLID, px(15) > 0 ? px(15) : 1, kCapEdge));
  common::SelectedObject letterFont(dc, font.get());
  common::SelectedObject edgePen(dc, edge.get());
  common::SelectedObject capBrush(dc, GetStockObject(DC_BRUSH));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kCapLetter);
  SetDCBrushColor(dc, kCap);
  const wchar_t* letters = L"ORVANE";
  const int cap = px(330), gap = px(90), top = px(960), left = px(6480), round = px(90);
  for (int i = 0; letters[i]; ++i) {
    const int x = left + i * (cap + gap);
    // Each cap sits a little higher than the last, like a rising scale.
    const int y = top - i * px(20);
    RoundRect(dc, x, y, x + cap, y + cap, round, round);
    RECT face{x, y, x + cap, y + cap};
    DrawTextW(dc, &letters[i], 1, &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

}  // namespace promptor::prompt
