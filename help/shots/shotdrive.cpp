// shotdrive: the Windows half of scripts/screenshots. It finds the suite's
// windows and controls by title, class and control id, says where they lie
// on the screen (for ImageMagick's crop), waits for them with a deadline,
// clicks and types through the system's input as a user does, and posts or
// sends the few messages that open what the mouse cannot reach here (the
// tray icon's menu: the test display has no notification area). Every
// command prints what it found, or a line on standard error and exit code 1.
//
//   shotdrive wait WINDOW [SECONDS]        a visible top-level window, waited for
//   shotdrive gone WINDOW [SECONDS]        until no such window is visible
//   shotdrive exists WINDOW                exit code 0 when it exists, shown or hidden
//   shotdrive rect WINDOW [CONTROL]        "WxH+X+Y" of the window or of one of its controls
//   shotdrive centre WINDOW [CONTROL]      "X Y", the middle of it
//   shotdrive area WINDOW                  "WxH+X+Y" of the window, then one line for each
//                                          list or menu it has dropped down
//   shotdrive menu [SECONDS]               "WxH+X+Y" of each open pop-up menu, one a line,
//                                          the first opened first
//   shotdrive front WINDOW                 brings it to the foreground
//   shotdrive click WINDOW [CONTROL]       a left click in the middle of it, as the mouse
//                                          makes it ("dclick": a double click, "rclick":
//                                          a right click)
//   shotdrive pointer X Y                  moves the pointer there
//   shotdrive press | release              the left button down or up where the pointer is
//   shotdrive nudge DX DY TIMES            moves the pointer by DX, DY that many times, as the
//                                          mouse does (past the screen's edge for the hooks)
//   shotdrive type TEXT                    types the text to the window that has the focus
//   shotdrive text WINDOW [CONTROL]        its text
//   shotdrive post WINDOW MESSAGE WPARAM LPARAM
//   shotdrive send WINDOW MESSAGE WPARAM LPARAM
//   shotdrive select WINDOW CONTROL INDEX  a list box's or combo box's item, with the
//                                          notification its owner gets from a click
//   shotdrive close WINDOW                 WM_CLOSE, and waits until it is gone
//   shotdrive start PROGRAM [COMMANDLINE]  starts it with exactly that command line (no
//                                          program name in it) in its own folder; prints
//                                          its process id and does not wait
//   shotdrive end PID...                   ends those processes, when they still run
//   shotdrive link NAME TARGET             a shortcut NAME.lnk to TARGET in the user's Start
//                                          menu (NAME may hold subfolders: "Tools\\Editor")
//   shotdrive keys KEY...                  types keys as the keyboard does, to the window
//                                          that has the focus: a letter or digit, Return,
//                                          Escape, Tab, Up, Down, Left, Right, Home, F1-F12,
//                                          with "ctrl+", "shift+", "alt+" before it
//
// WINDOW: an exact title, or "class:NAME" (any title). CONTROL: a control
// id, "text:CAPTION" (exact), or "class:NAME" or "class:NAME:N" (the Nth,
// from 1, in window order).
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "tests/support/shell_link.h"

namespace {

constexpr double kDefaultWait = 20.0;

void Say(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  vfwprintf(stdout, format, args);
  va_end(args);
  fflush(stdout);
}

int Fail(const std::wstring& what) {
  fwprintf(stderr, L"shotdrive: %ls\n", what.c_str());
  return 1;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

std::wstring TextOf(HWND window) {
  wchar_t buffer[1024] = {};
  // WM_GETTEXT reaches controls of other processes too.
  SendMessageTimeoutW(window, WM_GETTEXT, static_cast<WPARAM>(ARRAYSIZE(buffer)), reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256] = {};
  GetClassNameW(window, buffer, ARRAYSIZE(buffer));
  return buffer;
}

struct TopSearch {
  std::wstring title;
  std::wstring cls;
  bool hiddenToo = false;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTop(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<TopSearch*>(data);
  if (!s->hiddenToo && !IsWindowVisible(window)) return TRUE;
  if (!s->cls.empty() ? ClassOf(window) == s->cls : TextOf(window) == s->title) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// Hidden windows count only for messages: Sentrix's own window is never shown.
HWND FindTop(const std::wstring& wanted, bool hiddenToo = false) {
  TopSearch s;
  s.hiddenToo = hiddenToo;
  if (StartsWith(wanted, L"class:")) s.cls = wanted.substr(6);
  else s.title = wanted;
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

struct ChildSearch {
  int id = -1;
  std::wstring text;
  std::wstring cls;
  int nth = 1;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChild(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<ChildSearch*>(data);
  bool match = false;
  if (s->id >= 0) match = GetDlgCtrlID(window) == s->id;
  else if (!s->cls.empty()) match = ClassOf(window) == s->cls && --s->nth == 0;
  else match = TextOf(window) == s->text;
  if (match) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindControl(HWND top, const std::wstring& wanted) {
  ChildSearch s;
  if (StartsWith(wanted, L"text:")) {
    s.text = wanted.substr(5);
  } else if (StartsWith(wanted, L"class:")) {
    s.cls = wanted.substr(6);
    const size_t colon = s.cls.find(L':');
    if (colon != std::wstring::npos) {
      s.nth = _wtoi(s.cls.c_str() + colon + 1);
      s.cls.resize(colon);
    }
  } else {
    s.id = _wtoi(wanted.c_str());
  }
  EnumChildWindows(top, MatchChild, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// Polls until `find` gives a window, or the deadline passes.
template <typename Find>
HWND WaitFor(Find find, double seconds) {
  const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
  for (;;) {
    if (HWND w = find()) return w;
    if (GetTickCount64() >= until) return nullptr;
    Sleep(50);
  }
}

// The window of a WINDOW [CONTROL] pair, waited for briefly: a window that
// the script has just asked for may take a moment to appear.
HWND Resolve(const std::vector<std::wstring>& args, size_t at, std::wstring& error) {
  if (args.size() <= at) {
    error = L"no window named";
    return nullptr;
  }
  HWND top = WaitFor([&] { return FindTop(args[at]); }, 5.0);
  if (!top) {
    error = L"no visible window \"" + args[at] + L"\"";
    return nullptr;
  }
  if (args.size() <= at + 1) return top;
  HWND control = WaitFor([&] { return FindControl(top, args[at + 1]); }, 5.0);
  if (!control) error = L"no control \"" + args[at + 1] + L"\" in \"" + args[at] + L"\"";
  return control;
}

void SayRect(const RECT& r) { Say(L"%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top); }

// The visible pop-ups (menus, dropped-down lists) of one process, or of
// every process for pid 0: their rectangles, the last-opened first as
// EnumWindows gives them (top of the z-order first).
struct Popups {
  DWORD pid = 0;
  std::vector<RECT> rects;
};

BOOL CALLBACK CollectPopup(HWND window, LPARAM data) {
  auto* p = reinterpret_cast<Popups*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  const std::wstring cls = ClassOf(window);
  if (cls != L"#32768" && cls != L"ComboLBox") return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (p->pid && pid != p->pid) return TRUE;
  RECT r{};
  GetWindowRect(window, &r);
  p->rects.push_back(r);
  return TRUE;
}

std::vector<RECT> PopupsOf(DWORD pid) {
  Popups p;
  p.pid = pid;
  EnumWindows(CollectPopup, reinterpret_cast<LPARAM>(&p));
  return p.rects;
}

UINT_PTR Number(const std::wstring& text) { return static_cast<UINT_PTR>(wcstoul(text.c_str(), nullptr, 0)); }

// A key name of the keys command: its virtual-key code, or 0.
WORD KeyCode(const std::wstring& name) {
  struct Named {
    const wchar_t* name;
    WORD code;
  };
  static const Named named[] = {{L"Return", VK_RETURN}, {L"Escape", VK_ESCAPE}, {L"Tab", VK_TAB},
                                {L"Up", VK_UP},         {L"Down", VK_DOWN},     {L"Left", VK_LEFT},
                                {L"Right", VK_RIGHT},   {L"Home", VK_HOME},     {L"End", VK_END},
                                {L"BackSpace", VK_BACK}, {L"Delete", VK_DELETE}, {L"space", VK_SPACE}};
  for (const Named& n : named)
    if (name == n.name) return n.code;
  if (name.size() == 1 && iswalnum(name[0])) return static_cast<WORD>(towupper(name[0]));
  if (name.size() >= 2 && name[0] == L'F') {
    const int n = _wtoi(name.c_str() + 1);
    if (n >= 1 && n <= 12) return static_cast<WORD>(VK_F1 + n - 1);
  }
  return 0;
}

void Press(WORD code, bool down) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = code;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof input);
  Sleep(30);
}

void TypeText(const std::wstring& text) {
  for (wchar_t c : text) {
    INPUT input[2] = {};
    for (INPUT& i : input) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = c;
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof input[0]);
    Sleep(25);
  }
}

void MovePointer(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
  Sleep(50);
}

void Button(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
  Sleep(60);
}

void Click(int times, bool right = false) {
  for (int n = 0; n < times; ++n) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof input[0]);
    Sleep(60);
  }
}

// "ctrl+shift+a": the modifiers held around the key.
bool TypeKey(std::wstring name) {
  std::vector<WORD> held;
  for (;;) {
    const size_t plus = name.find(L'+');
    if (plus == std::wstring::npos || plus + 1 == name.size()) break;
    const std::wstring modifier = name.substr(0, plus);
    if (modifier == L"ctrl") held.push_back(VK_CONTROL);
    else if (modifier == L"shift") held.push_back(VK_SHIFT);
    else if (modifier == L"alt") held.push_back(VK_MENU);
    else return false;
    name.erase(0, plus + 1);
  }
  const WORD code = KeyCode(name);
  if (!code) return false;
  for (WORD m : held) Press(m, true);
  Press(code, true);
  Press(code, false);
  for (auto m = held.rbegin(); m != held.rend(); ++m) Press(*m, false);
  return true;
}

int Run(const std::vector<std::wstring>& args) {
  if (args.empty()) return Fail(L"no command; see the head of shotdrive.cpp");
  const std::wstring& command = args[0];
  std::wstring error;

  if (command == L"wait" || command == L"gone") {
    if (args.size() < 2) return Fail(L"wait and gone need a window");
    const double seconds = args.size() > 2 ? _wtof(args[2].c_str()) : kDefaultWait;
    if (command == L"wait") {
      if (!WaitFor([&] { return FindTop(args[1]); }, seconds)) return Fail(L"\"" + args[1] + L"\" did not appear");
      return 0;
    }
    HWND none = WaitFor([&] { return FindTop(args[1]) ? nullptr : GetDesktopWindow(); }, seconds);
    return none ? 0 : Fail(L"\"" + args[1] + L"\" did not go");
  }
  if (command == L"keys") {
    for (size_t i = 1; i < args.size(); ++i)
      if (!TypeKey(args[i])) return Fail(L"no key \"" + args[i] + L"\"");
    return 0;
  }
  if (command == L"type") {
    if (args.size() < 2) return Fail(L"type needs a text");
    TypeText(args[1]);
    return 0;
  }
  if (command == L"pointer") {
    if (args.size() < 3) return Fail(L"pointer needs X and Y");
    MovePointer(_wtoi(args[1].c_str()), _wtoi(args[2].c_str()));
    return 0;
  }
  if (command == L"press" || command == L"release") {
    Button(command == L"press");
    return 0;
  }
  if (command == L"nudge") {
    if (args.size() < 4) return Fail(L"nudge needs DX, DY and a count");
    const int dx = _wtoi(args[1].c_str()), dy = _wtoi(args[2].c_str()), times = _wtoi(args[3].c_str());
    for (int n = 0; n < times; ++n) {
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dx = dx;
      input.mi.dy = dy;
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &input, sizeof input);
      Sleep(15);
    }
    return 0;
  }
  if (command == L"exists") {
    if (args.size() < 2) return Fail(L"exists needs a window");
    return FindTop(args[1], true) ? 0 : 1;
  }
  if (command == L"menu") {
    const double seconds = args.size() > 1 ? _wtof(args[1].c_str()) : kDefaultWait;
    std::vector<RECT> menus;
    WaitFor(
        [&] {
          menus.clear();
          for (const RECT& r : PopupsOf(0))
            if (r.right > r.left) menus.push_back(r);
          return menus.empty() ? nullptr : GetDesktopWindow();
        },
        seconds);
    if (menus.empty()) return Fail(L"no pop-up menu is open");
    for (auto r = menus.rbegin(); r != menus.rend(); ++r) SayRect(*r);
    return 0;
  }
  if (command == L"start") {
    if (args.size() < 2) return Fail(L"start needs a program");
    wchar_t full[MAX_PATH] = {};
    if (!GetFullPathNameW(args[1].c_str(), MAX_PATH, full, nullptr)) return Fail(L"no such program " + args[1]);
    std::wstring folder = full;
    folder.resize(folder.find_last_of(L'\\') + 1);
    std::wstring line = args.size() > 2 ? args[2] : L"";
    // The program's standard handles are the null device: it must not hold
    // the script's pipes open after this driver has ended.
    for (DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE})
      SetHandleInformation(GetStdHandle(which), HANDLE_FLAG_INHERIT, 0);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE none = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = si.hStdOutput = si.hStdError = none;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        CreateProcessW(full, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
    if (none != INVALID_HANDLE_VALUE) CloseHandle(none);
    if (!started) return Fail(L"could not start " + std::wstring(full));
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Say(L"%lu\n", pi.dwProcessId);
    return 0;
  }
  if (command == L"end") {
    for (size_t i = 1; i < args.size(); ++i) {
      HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, static_cast<DWORD>(Number(args[i])));
      if (!process) continue;  // ended already
      TerminateProcess(process, 1);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
    return 0;
  }
  if (command == L"link") {
    if (args.size() < 3) return Fail(L"link needs a name and a target");
    wchar_t programs[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs)))
      return Fail(L"the Start menu has no programs folder");
    const std::wstring file = std::wstring(programs) + L"\\" + args[1] + L".lnk";
    SHCreateDirectoryExW(nullptr, file.substr(0, file.find_last_of(L'\\')).c_str(), nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool made = testsupport::MakeShellLink(file, args[2]);
    CoUninitialize();
    return made ? 0 : Fail(L"the shortcut " + file + L" could not be written");
  }
  if (command == L"post" || command == L"send") {
    if (args.size() < 5) return Fail(L"post and send need a window, a message, wParam and lParam");
    HWND target = WaitFor([&] { return FindTop(args[1], true); }, 5.0);
    if (!target) return Fail(L"no window \"" + args[1] + L"\"");
    const UINT message = static_cast<UINT>(Number(args[2]));
    const WPARAM wParam = Number(args[3]);
    const LPARAM lParam = static_cast<LPARAM>(Number(args[4]));
    if (command == L"post") return PostMessageW(target, message, wParam, lParam) ? 0 : Fail(L"the message could not be posted");
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(target, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result))
      return Fail(L"the window did not answer");
    return 0;
  }

  HWND window = Resolve(args, 1, error);
  if (!window) return Fail(error);
  RECT r{};
  GetWindowRect(window, &r);
  if (command == L"rect") {
    SayRect(r);
  } else if (command == L"area") {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    SayRect(r);
    const std::vector<RECT> popups = PopupsOf(pid);
    for (auto popup = popups.rbegin(); popup != popups.rend(); ++popup) SayRect(*popup);
  } else if (command == L"centre") {
    Say(L"%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  } else if (command == L"click" || command == L"dclick" || command == L"rclick") {
    MovePointer((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Click(command == L"dclick" ? 2 : 1, command == L"rclick");
  } else if (command == L"front") {
    ShowWindow(window, SW_SHOWNORMAL);
    // A window that became its thread's active window while another program
    // had the foreground keeps an inactive caption under Wine when it is
    // merely made the foreground window: the foreground moves away first, so
    // that the window is activated anew and paints its caption as active.
    if (GetForegroundWindow() == window) {
      SetForegroundWindow(GetDesktopWindow());
      WaitFor([&] { return GetForegroundWindow() != window ? window : nullptr; }, 2.0);
    }
    SetForegroundWindow(window);
  } else if (command == L"text") {
    Say(L"%ls\n", TextOf(window).c_str());
  } else if (command == L"select") {
    if (args.size() < 4) return Fail(L"select needs a window, a control and an item's index");
    const WPARAM index = Number(args[3]);
    const bool combo = ClassOf(window) == L"ComboBox";
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, combo ? CB_SETCURSEL : LB_SETCURSEL, index, 0, SMTO_ABORTIFHUNG, 5000, &result);
    const WORD notification = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
    SendMessageTimeoutW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), notification),
                        reinterpret_cast<LPARAM>(window), SMTO_ABORTIFHUNG, 5000, &result);
  } else if (command == L"close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
    HWND none = WaitFor([&] { return IsWindow(window) && IsWindowVisible(window) ? nullptr : GetDesktopWindow(); },
                        kDefaultWait);
    if (!none) return Fail(L"\"" + args[1] + L"\" did not close");
  } else {
    return Fail(L"unknown command \"" + command + L"\"");
  }
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  return Run(args);
}
