#include "sentrix/app/quick_tips_picture.h"

#include <string>

#include "common/win32/handles.h"

namespace sentrix {

namespace {

// Maps the picture's own 596 x 366 grid onto the drawing area.
class Grid {
 public:
  explicit Grid(const RECT& area) : area_(area) {}
  int X(int x) const { return area_.left + MulDiv(x, width(), kQuickTipsPictureWidth); }
  int Y(int y) const { return area_.top + MulDiv(y, height(), kQuickTipsPictureHeight); }
  int H(int h) const { return MulDiv(h, height(), kQuickTipsPictureHeight); }
  RECT Rect(int left, int top, int right, int bottom) const { return RECT{X(left), Y(top), X(right), Y(bottom)}; }
  int width() const { return area_.right - area_.left; }
  int height() const { return area_.bottom - area_.top; }

 private:
  RECT area_;
};

common::Font PictureFont(int pixelHeight, bool bold) {
  return common::Font(CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                  DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

void FillBand(HDC dc, const RECT& r, COLORREF colour) {
  const common::Brush brush(CreateSolidBrush(colour));
  FillRect(dc, &r, brush.get());
}

void Background(HDC dc, const RECT& area) {
  const int height = area.bottom - area.top;
  for (int y = 0; y < height; ++y) {
    const int t = height > 1 ? MulDiv(y, 255, height - 1) : 0;
    const COLORREF colour = RGB(18 + (22 * t) / 255, 32 + (40 * t) / 255, 64 + (70 * t) / 255);
    FillBand(dc, RECT{area.left, area.top + y, area.right, area.top + y + 1}, colour);
  }
}

void Text(HDC dc, const common::Font& font, COLORREF colour, RECT r, const wchar_t* text, UINT format) {
  const common::SelectedObject selected(dc, font.get());
  SetTextColor(dc, colour);
  DrawTextW(dc, text, -1, &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// One key drawn as a keycap; returns the x just after it.
int Keycap(HDC dc, const Grid& g, const common::Font& font, int x, int top, int width, const wchar_t* label) {
  const RECT r = g.Rect(x, top, x + width, top + 26);
  {
    const common::Brush brush(CreateSolidBrush(RGB(236, 238, 244)));
    const common::Pen pen(CreatePen(PS_SOLID, 1, RGB(110, 118, 140)));
    const common::SelectedObject withBrush(dc, brush.get());
    const common::SelectedObject withPen(dc, pen.get());
    const int round = g.H(8);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, round, round);
  }
  Text(dc, font, RGB(24, 30, 48), r, label, DT_CENTER);
  return x + width;
}

struct Row {
  const wchar_t* key;
  int keyWidth;
  const wchar_t* meaning;
};

}  // namespace

void DrawQuickTipsPicture(HDC dc, const RECT& area) {
  const Grid g(area);
  const int savedMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF savedColour = GetTextColor(dc);
  Background(dc, area);

  const common::Font title = PictureFont(g.H(26), true);
  const common::Font body = PictureFont(g.H(14), false);
  const common::Font key = PictureFont(g.H(13), true);
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF soft = RGB(190, 210, 245);

  Text(dc, title, white, g.Rect(0, 10, 596, 46), L"Orvane Quick Tips", DT_CENTER);
  Text(dc, body, soft, g.Rect(10, 50, 586, 72),
       L"Drag and drop files to the bottom of your desktop to include them as resources.", DT_CENTER);

  const Row rows[] = {
      {L"Insert", 62, L"Orvane Wizard for the focused window"},
      {L"Num +", 62, L"Orvane Prompt"},
      {L"Num /", 62, L"Maintenance"},
      {L"Num -", 62, L"Kernel"},
      {L"Num *", 62, L"Most used applications manager"},
      {L"Your keys", 86, L"Your own resource"},
  };
  int top = 86;
  for (const Row& row : rows) {
    int x = Keycap(dc, g, key, 28, top, 50, L"Ctrl");
    Text(dc, body, white, g.Rect(x, top, x + 18, top + 26), L"+", DT_CENTER);
    x = Keycap(dc, g, key, x + 18, top, 54, L"Shift");
    Text(dc, body, white, g.Rect(x, top, x + 18, top + 26), L"+", DT_CENTER);
    Keycap(dc, g, key, x + 18, top, row.keyWidth, row.key);
    Text(dc, body, white, g.Rect(290, top, 586, top + 26), row.meaning, DT_LEFT);
    top += 38;
  }

  Text(dc, body, soft, g.Rect(10, 322, 586, 352),
       L"Resources can be files, folders, web sites and applications.", DT_CENTER);
  SetTextColor(dc, savedColour);
  SetBkMode(dc, savedMode);
}

}  // namespace sentrix
