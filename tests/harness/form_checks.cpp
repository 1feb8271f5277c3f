#include "tests/harness/form_checks.h"

#include <commctrl.h>

#include <cwctype>
#include <map>

namespace harness {

std::string CaptionProblems(HWND list) {
  std::string problems;
  HWND header = ListView_GetHeader(list);
  RECT client{};
  GetClientRect(list, &client);
  HDC dc = GetDC(header);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
  for (int i = 1, n = Header_GetItemCount(header); i < n; ++i) {
    wchar_t text[128] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 128;
    Header_GetItem(header, i, &item);
    RECT r{};
    Header_GetItemRect(header, i, &r);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    char name[128];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, name, sizeof name, nullptr, nullptr);
    // The header's own margins, a few pixels on each side.
    if (extent.cx + 12 > r.right - r.left)
      problems += std::string("\"") + name + "\" is cut (" + std::to_string(extent.cx) + " px of text in " +
                  std::to_string(r.right - r.left) + " px); ";
    if (r.right > client.right) problems += std::string("\"") + name + "\" ends outside the grid; ";
  }
  SelectObject(dc, old);
  ReleaseDC(header, dc);
  return problems;
}

std::vector<HWND> TabWalk(HWND form, HWND start, int steps) {
  std::vector<HWND> met;
  SetFocus(start);
  for (int i = 0; i < steps; ++i) {
    MSG down{GetFocus(), WM_KEYDOWN, VK_TAB, 0x000f0001, static_cast<DWORD>(GetMessageTime()), {}};
    IsDialogMessageW(form, &down);
    met.push_back(GetFocus());
  }
  return met;
}

wchar_t AccessKey(HWND control) {
  wchar_t text[256] = {};
  GetWindowTextW(control, text, 256);
  for (int i = 0; text[i] && text[i + 1]; ++i) {
    if (text[i] != L'&') continue;
    if (text[i + 1] == L'&') {
      ++i;
      continue;
    }
    return static_cast<wchar_t>(std::towupper(text[i + 1]));
  }
  return 0;
}

std::string AccessKeyProblems(const std::vector<HWND>& controls) {
  std::string problems;
  std::map<wchar_t, int> owner;
  for (HWND control : controls) {
    const int id = GetDlgCtrlID(control);
    const wchar_t key = AccessKey(control);
    if (!key)
      problems += "control " + std::to_string(id) + " has none; ";
    else if (!owner.emplace(key, id).second)
      problems += "control " + std::to_string(id) + " repeats the key of " + std::to_string(owner[key]) + "; ";
  }
  return problems;
}

HWND PressAccessKey(HWND form, wchar_t key) {
  // What the keyboard gives for Alt and a letter: a system character with
  // the Alt flag.
  MSG m{GetFocus() ? GetFocus() : form,       WM_SYSCHAR, static_cast<WPARAM>(std::towlower(key)), 0x20000001,
        static_cast<DWORD>(GetMessageTime()), {}};
  IsDialogMessageW(form, &m);
  return GetFocus();
}

}  // namespace harness
