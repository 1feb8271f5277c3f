#include "common/win32/message_box.h"

#include <algorithm>
#include <vector>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"

namespace common {

namespace {

// Three dots rather than the ellipsis character: every font has them.
constexpr std::wstring_view kGap = L"...";

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsPath(std::wstring_view word) { return std::any_of(word.begin(), word.end(), IsSeparator); }

// The longest start of `word` no wider than `limit`, never less than one
// character and never half of a surrogate pair.
size_t FittingLength(std::wstring_view word, int limit, const TextWidth& width) {
  size_t lo = 1, hi = word.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (width(word.substr(0, mid)) <= limit)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo > 1 && lo < word.size() && IS_HIGH_SURROGATE(word[lo - 1])) --lo;
  return lo;
}

// A word wider than a line, in pieces that each fit one.
std::vector<std::wstring> BreakWord(std::wstring_view word, int limit, const TextWidth& width) {
  std::vector<std::wstring> pieces;
  while (!word.empty()) {
    const size_t n = width(word) <= limit ? word.size() : FittingLength(word, limit, width);
    pieces.emplace_back(word.substr(0, n));
    word.remove_prefix(n);
  }
  return pieces;
}

// A path shortened in its middle to `limit`: whole folders from both ends,
// the file's end first, as many as fit; when not even the first and the
// last part fit, as many characters from each end.
std::wstring ShortenPath(std::wstring_view path, int limit, const TextWidth& width) {
  auto joined = [path](size_t headEnd, size_t tailStart) {
    std::wstring s(path.substr(0, headEnd));
    s += kGap;
    s += path.substr(tailStart);
    return s;
  };
  std::vector<size_t> separators;
  for (size_t i = 0; i < path.size(); ++i)
    if (IsSeparator(path[i])) separators.push_back(i);
  // The head ends after separators[head], the tail starts at
  // separators[tail]; at least one part lies between them.
  if (separators.size() >= 2) {
    size_t head = 0, tail = separators.size() - 1;
    auto fits = [&](size_t h, size_t t) { return width(joined(separators[h] + 1, separators[t])) <= limit; };
    if (fits(head, tail)) {
      for (bool grew = true; grew && head + 1 < tail;) {
        grew = false;
        if (fits(head, tail - 1)) {
          --tail;
          grew = true;
        }
        if (head + 1 < tail && fits(head + 1, tail)) {
          ++head;
          grew = true;
        }
      }
      return joined(separators[head] + 1, separators[tail]);
    }
  }
  size_t lo = 0, hi = path.size() / 2;
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (width(joined(mid, path.size() - mid)) <= limit)
      lo = mid;
    else
      hi = mid - 1;
  }
  return joined(lo, path.size() - lo);
}

std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t at) {
  std::vector<std::wstring_view> parts;
  for (size_t start = 0;;) {
    const size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
    if (end == std::wstring_view::npos) return parts;
    start = end + 1;
  }
}

// One line of the text with each word that is wider than a line made to
// fit; a broken word goes on over several lines.
void FitWords(std::wstring_view line, int limit, const TextWidth& width, std::vector<std::wstring>& out,
              bool& changed) {
  std::wstring current;
  bool first = true;
  for (std::wstring_view word : Split(line, L' ')) {
    if (!first) current += L' ';
    first = false;
    if (word.empty() || width(word) <= limit) {
      current += word;
      continue;
    }
    changed = true;
    if (IsPath(word)) {
      current += ShortenPath(word, limit, width);
      continue;
    }
    const std::vector<std::wstring> pieces = BreakWord(word, limit, width);
    current += pieces.front();
    for (size_t i = 1; i < pieces.size(); ++i) {
      out.push_back(std::move(current));
      current = pieces[i];
    }
  }
  out.push_back(std::move(current));
}

// The lines a box shows of one line of text, broken at blanks where it
// reaches `limit`; a word wider than that stands on a line of its own.
void Wrap(const std::wstring& line, int limit, const TextWidth& width, std::vector<std::wstring>& out) {
  std::wstring current;
  bool first = true;
  for (std::wstring_view word : Split(line, L' ')) {
    if (first) {
      current = word;
      first = false;
      continue;
    }
    std::wstring longer = current + L' ';
    longer += word;
    if (width(longer) <= limit) {
      current = std::move(longer);
    } else {
      out.push_back(std::move(current));
      current = word;
    }
  }
  out.push_back(std::move(current));
}

std::wstring Joined(const std::vector<std::wstring>& lines, size_t from, size_t to) {
  std::wstring text;
  for (size_t i = from; i < to; ++i) {
    if (i > from) text += L'\n';
    text += lines[i];
  }
  return text;
}

// The system's message font at a DPI, ready to measure with.
class MessageFontDc {
 public:
  explicit MessageFontDc(UINT dpi) : dc_(GetDC(nullptr)), font_(CreateMessageFont(dpi)) {
    if (dc_ && font_) old_ = SelectObject(dc_, font_.get());
  }
  ~MessageFontDc() {
    if (old_) SelectObject(dc_, old_);
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  MessageFontDc(const MessageFontDc&) = delete;
  MessageFontDc& operator=(const MessageFontDc&) = delete;

  int Width(std::wstring_view text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  int LineHeight() const {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    return std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  }

 private:
  HDC dc_;
  Font font_;
  HGDIOBJ old_ = nullptr;
};

RECT WorkAreaOf(HWND owner) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &info)) return info.rcWork;
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

MessageLimits LimitsOn(const RECT& work, UINT dpi, int lineHeight) {
  MessageLimits limits;
  // Half the screen leaves room for the icon, the margins and the frame.
  limits.lineWidth = std::max(Scaled(200, dpi), static_cast<int>(work.right - work.left) / 2);
  // The narrowest a message box lays its text out in (Wine's; Windows' is
  // wider, so that fewer lines show there than are counted here).
  limits.wrapWidth = std::min(limits.lineWidth, Scaled(280, dpi));
  // A quarter of the screen for the caption, the buttons and the margins.
  limits.lines = std::max(3, static_cast<int>(work.bottom - work.top) * 3 / 4 / lineHeight);
  return limits;
}

}  // namespace

std::wstring FitMessageText(std::wstring_view text, const MessageLimits& limits, const TextWidth& width) {
  std::vector<std::wstring> lines;
  bool changed = false;
  for (std::wstring_view line : Split(text, L'\n')) {
    const bool carriageReturn = !line.empty() && line.back() == L'\r';
    if (carriageReturn) line.remove_suffix(1);
    FitWords(line, limits.lineWidth, width, lines, changed);
    if (carriageReturn) lines.back() += L'\r';
  }
  std::vector<std::wstring> shown;
  for (const std::wstring& line : lines) Wrap(line, limits.wrapWidth, width, shown);
  if (shown.size() <= static_cast<size_t>(std::max(limits.lines, 1)))
    return changed ? Joined(lines, 0, lines.size()) : std::wstring(text);
  // The first lines say what failed and the last ones why: the middle gives
  // way, one line standing for it.
  const size_t keep = static_cast<size_t>(std::max(limits.lines, 3)) - 1;
  const size_t head = (keep + 1) / 2, tail = keep - head;
  std::wstring fitted = Joined(shown, 0, head);
  fitted += L'\n';
  fitted += kGap;
  fitted += L'\n';
  fitted += Joined(shown, shown.size() - tail, shown.size());
  return fitted;
}

MessageLimits MessageLimitsFor(HWND owner) {
  const UINT dpi = DpiOf(owner);
  const MessageFontDc font(dpi);
  return LimitsOn(WorkAreaOf(owner), dpi, font.LineHeight());
}

int ShowMessageBox(HWND owner, std::wstring_view text, const wchar_t* title, UINT flags) {
  if (owner && !IsWindow(owner)) owner = nullptr;
  std::wstring fitted;
  try {
    const UINT dpi = DpiOf(owner);
    const MessageFontDc font(dpi);
    fitted = FitMessageText(text, LimitsOn(WorkAreaOf(owner), dpi, font.LineHeight()),
                            [&font](std::wstring_view s) { return font.Width(s); });
  } catch (...) {
    // Out of memory while fitting: the text as it is beats no message.
    fitted.assign(text);
  }
  return MessageBoxW(owner, fitted.c_str(), title, flags);
}

}  // namespace common
