#include "promptor/prompt/prompt_window.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "common/win32/window_base.h"
#include "promptor/executor.h"
#include "promptor/prompt/background.h"
#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/theme_state.h"
#include "promptor/resource.h"

namespace promptor {

namespace prompt {

namespace {

using common::Narrow;
using common::WindowText;
using common::Widen;

constexpr UINT_PTR kTrackTimer = 1;
constexpr UINT kTrackInterval = 150;
constexpr UINT_PTR kTipTimer = 2;
constexpr UINT kTipInterval = 70;

constexpr COLORREF kLightGreen = RGB(0x80, 0xFF, 0x80);
constexpr COLORREF kLightGrey = RGB(0xE0, 0xE0, 0xE0);

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOPMOST;

Key KeyOf(WPARAM vk) {
  static constexpr std::pair<WPARAM, Key> kKeys[] = {
      {VK_RETURN, Key::Enter}, {VK_TAB, Key::Tab},       {VK_UP, Key::Up}, {VK_DOWN, Key::Down},
      {VK_LEFT, Key::Left},    {VK_BACK, Key::Backspace}, {VK_F2, Key::F2}, {VK_ESCAPE, Key::Escape},
  };
  for (const auto& [code, key] : kKeys)
    if (code == vk) return key;
  return Key::Other;
}

class PromptWindow final : public common::WindowBase, public PromptView {
 public:
  PromptWindow(const store::Database* db, RunCommand run)
      : queries_(db ? std::make_unique<PromptQueries>(*db) : nullptr),
        controller_(*this, queries_.get(), std::move(run)),
        green_(CreateSolidBrush(kLightGreen)),
        grey_(CreateSolidBrush(kLightGrey)) {}
  ~PromptWindow() override;
  PromptWindow(const PromptWindow&) = delete;
  PromptWindow& operator=(const PromptWindow&) = delete;

  bool Create(HINSTANCE instance);
  // Keys reach the prompt before its controls; true when the prompt used it.
  bool PreTranslate(const MSG& msg) noexcept;
  const PromptController& controller() const { return controller_; }

  // PromptView
  std::string CommandText() const override { return Narrow(WindowText(command_)); }
  void SetCommandText(const std::string& text) override { SetWindowTextW(command_, Widen(text).c_str()); }
  size_t CaretPosition() const override;
  void SetCaretPosition(size_t caret) override;
  void SetCommandMatched(bool matched) override;
  void ShowCommandBox(bool visible) override { Show(command_, visible); }
  void ClearWords() override { SendMessageW(words_, LB_RESETCONTENT, 0, 0); }
  void AddWord(const std::string& word) override {
    SendMessageW(words_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(word).c_str()));
  }
  int WordCount() const override { return static_cast<int>(SendMessageW(words_, LB_GETCOUNT, 0, 0)); }
  std::string WordAt(int index) const override;
  int SelectedWord() const override { return static_cast<int>(SendMessageW(words_, LB_GETCURSEL, 0, 0)); }
  void SelectWord(int index) override { SendMessageW(words_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
  void SetWordRows(int rows) override;
  void SetWordListOffset(int twips) override;
  void ShowWordList(bool visible) override { Show(words_, visible); }
  void AddListEntry(const std::string& entry) override {
    SendMessageW(list_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(entry).c_str()));
  }
  std::string ListText() const override { return Narrow(WindowText(list_)); }
  void ShowCommandList(bool visible) override { Show(list_, visible); }
  void SetTipText(const std::string& text) override;
  void EnableTipTimer(bool enabled) override;
  void FocusControl(Control control) override;
  void ShowNoCommand() override;
  void StepAside() override;
  void Close() override { PostMessageW(hwnd(), WM_CLOSE, 0, 0); }

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // What escaped a handler is shown, never passed on to the system. A run
  // that failed this way has stepped aside already: the prompt ends once the
  // user has seen why (closing before would take the message with it).
  void OnException(const char* what) noexcept override {
    common::ReportUnexpected(hwnd(), what);
    if (controller_.closed() && hwnd()) PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  }
  void OnCreate();
  void OnCommand(WORD id, WORD code);
  LRESULT OnColour(UINT msg, HDC dc, HWND control);
  void OnDpiChanged(UINT dpi, const RECT* suggested);
  void MakeFonts();
  void Layout(std::optional<POINT> origin);
  void PlaceWords();
  void UpdateClock();
  void TakeInputFocus();
  // By the control's own style: IsWindowVisible is false for every control
  // while the window itself is still hidden.
  static void Show(HWND w, bool visible) {
    const bool shown = (GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != visible) ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
  }
  HWND HandleOf(Control c) const;
  Control ControlOf(HWND w) const;
  int Px(int twips) const { return common::TwipsToPixels(twips, dpi_); }

  std::unique_ptr<PromptQueries> queries_;
  PromptController controller_;
  HINSTANCE instance_ = nullptr;
  HWND command_ = nullptr, list_ = nullptr, run_ = nullptr, words_ = nullptr, tip_ = nullptr;
  HWND status_ = nullptr, label_ = nullptr;
  UINT dpi_ = 96;
  bool theme_ = false;
  bool matched_ = false;
  int wordRows_ = 0;
  int wordOffset_ = 0;
  std::wstring date_, time_;
  common::Font commandFont_, listFont_, wordsFont_, uiFont_;
  common::Brush green_, grey_;
  ThemeBackground background_;
};

PromptWindow::~PromptWindow() {
  // While the object is whole, so that the window's last messages meet it.
  if (hwnd()) DestroyWindow(hwnd());
}

bool PromptWindow::Create(HINSTANCE instance) {
  instance_ = instance;
  const std::wstring cls = Widen(texts::kWindowClass);
  WNDCLASSEXW wc{};
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = common::ProgramIcon(instance, IDI_PROMPTOR, false);
  wc.hIconSm = common::ProgramIcon(instance, IDI_PROMPTOR, true);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = cls.c_str();
  if (!RegisterClassOnce(wc)) return false;

  // The theme is read once, before the window shows.
  theme_ = ThemeIsOn();
  if (!WindowBase::Create(kExStyle, cls.c_str(), Widen(texts::kWindowTitle).c_str(), kStyle, 0, 0, 100, 100, nullptr,
                          nullptr, instance))
    return false;

  controller_.Open();

  // Centred on the screen, above every window that is not topmost.
  RECT r;
  GetWindowRect(hwnd(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  SetFocus(command_);
  TakeInputFocus();
  SetTimer(hwnd(), kTrackTimer, kTrackInterval, nullptr);
  SetTimer(hwnd(), kTipTimer, kTipInterval, nullptr);
  return true;
}

LRESULT PromptWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_TIMER:
      if (wp == kTrackTimer) {
        controller_.TrackWords();
        UpdateClock();
      } else if (wp == kTipTimer) {
        controller_.TickTip();
      }
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORLISTBOX:
      return OnColour(msg, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_ERASEBKGND:
      if (theme_) {
        RECT rc;
        GetClientRect(hwnd(), &rc);
        background_.Paint(reinterpret_cast<HDC>(wp), rc, SIZE{rc.right, rc.bottom}, dpi_);
        return 1;
      }
      break;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it, not to the window.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) {
        if (HWND target = HandleOf(controller_.focus()); target && IsWindowVisible(target)) SetFocus(target);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (HWND target = HandleOf(controller_.focus()); target && IsWindowVisible(target)) SetFocus(target);
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp));
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd());
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd(), kTrackTimer);
      KillTimer(hwnd(), kTipTimer);
      PostQuitMessage(0);
      return 0;
  }
  return DefaultProcedure(msg, wp, lp);
}

void PromptWindow::OnCreate() {
  dpi_ = common::DpiOf(hwnd());
  auto child = [this](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD ex, int id) {
    return CreateWindowExW(ex, cls, text.c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 10, 10, hwnd(),
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  };
  // Created in tab order; the candidate list stays on top of its neighbours.
  command_ = child(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kCommandBoxId);
  list_ = child(L"COMBOBOX", L"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, kCommandListId);
  run_ =
      child(L"BUTTON", Widen(texts::kRunCaption), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, 0, kRunButtonId);
  words_ = child(L"LISTBOX", L"", WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                 0, kWordListId);
  tip_ = child(L"EDIT", L"", WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kTipBoxId);
  label_ = child(L"STATIC", Widen(texts::kKeysLabel), WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, kKeysLabelId);
  status_ = child(STATUSCLASSNAMEW, L"", WS_VISIBLE | SBARS_TOOLTIPS, 0, kStatusBarId);
  SetWindowPos(words_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  MakeFonts();
  Layout(std::nullopt);  // also makes the status bar's panels
  const std::wstring f2 = Widen(texts::kF2Panel);
  SendMessageW(status_, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(f2.c_str()));
  SendMessageW(status_, SB_SETTIPTEXTW, 2, reinterpret_cast<LPARAM>(f2.c_str()));
  UpdateClock();
}

void PromptWindow::MakeFonts() {
  // The controls get the new fonts before the old ones go.
  common::Font commandFont(common::CreatePointFont(L"Arial", layout::kCommandFontSize, true, dpi_));
  common::Font listFont(common::CreatePointFont(L"Arial", layout::kCommandFontSize, false, dpi_));
  common::Font wordsFont(common::CreatePointFont(L"Arial", layout::kCommandFontSize, true, dpi_));
  common::Font uiFont(common::CreateMessageFont(dpi_));
  auto set = [](HWND w, HFONT f) { SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE); };
  set(command_, commandFont.get());
  set(list_, listFont.get());
  set(words_, wordsFont.get());
  set(run_, uiFont.get());
  set(tip_, uiFont.get());
  set(label_, uiFont.get());
  set(status_, uiFont.get());
  commandFont_ = std::move(commandFont);
  listFont_ = std::move(listFont);
  wordsFont_ = std::move(wordsFont);
  uiFont_ = std::move(uiFont);
}

void PromptWindow::Layout(std::optional<POINT> origin) {
  using namespace layout;
  // The status bar keeps its own height at the bottom; the client area
  // grows when it would otherwise cover the tip box.
  SendMessageW(status_, WM_SIZE, 0, 0);
  RECT sb;
  GetWindowRect(status_, &sb);
  const int statusHeight = sb.bottom - sb.top;
  const int width = Px(kClientWidth);
  const int height = std::max(Px(kClientHeight), Px(kTipTop + kTipHeight) + Px(30) + statusHeight);
  const SIZE outer = common::WindowSizeFor(width, height, kStyle, kExStyle, dpi_);
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (!origin) flags |= SWP_NOMOVE;
  SetWindowPos(hwnd(), nullptr, origin ? origin->x : 0, origin ? origin->y : 0, outer.cx, outer.cy, flags);

  auto place = [this](HWND w, int x, int y, int cx, int cy) {
    SetWindowPos(w, nullptr, Px(x), Px(y), Px(cx), Px(cy), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(command_, kCommandLeft, kCommandTop, kCommandWidth, kCommandHeight);
  // The combo box's height includes its drop-down part.
  SetWindowPos(list_, nullptr, Px(kCommandLeft), Px(kCommandTop), Px(kCommandWidth), Px(kCommandHeight) * 10,
               SWP_NOZORDER | SWP_NOACTIVATE);
  place(run_, kRunLeft, kRunTop, kRunWidth, kRunHeight);
  place(tip_, kTipLeft, kTipTop, kTipWidth, kTipHeight);
  place(label_, kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
  SendMessageW(words_, LB_SETITEMHEIGHT, 0, Px(kWordRowHeight));
  PlaceWords();

  SendMessageW(status_, WM_SIZE, 0, 0);
  int parts[] = {Px(1500), Px(2700), -1};
  SendMessageW(status_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void PromptWindow::PlaceWords() {
  using namespace layout;
  const int itemHeight = static_cast<int>(SendMessageW(words_, LB_GETITEMHEIGHT, 0, 0));
  const int height = wordRows_ > 0 ? wordRows_ * itemHeight + 2 * GetSystemMetrics(SM_CYBORDER) : 0;
  SetWindowPos(words_, nullptr, Px(kCommandLeft + wordOffset_), Px(kWordsTop), Px(kWordsWidth), height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void PromptWindow::OnDpiChanged(UINT dpi, const RECT* suggested) {
  dpi_ = dpi;
  MakeFonts();
  Layout(POINT{suggested->left, suggested->top});
}

void PromptWindow::UpdateClock() {
  wchar_t buf[64];
  if (GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buf, 64) && date_ != buf) {
    date_ = buf;
    SendMessageW(status_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(buf));
  }
  if (GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, buf, 64) && time_ != buf) {
    time_ = buf;
    SendMessageW(status_, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(buf));
  }
}

void PromptWindow::TakeInputFocus() {
  SetForegroundWindow(hwnd());
  if (GetForegroundWindow() == hwnd()) return;
  // Not let to the front: a click on the window, which opened in the
  // middle of the screen, takes the focus. Never click anything else.
  RECT desk;
  GetClientRect(GetDesktopWindow(), &desk);
  POINT centre{desk.right / 2, desk.bottom / 2};
  HWND there = WindowFromPoint(centre);
  if (!there || GetAncestor(there, GA_ROOT) != hwnd()) return;
  POINT old;
  GetCursorPos(&old);
  SetCursorPos(centre.x, centre.y);
  INPUT click[2]{};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, click, sizeof(INPUT));
  SetCursorPos(old.x, old.y);
}

HWND PromptWindow::HandleOf(Control c) const {
  switch (c) {
    case Control::CommandBox:
      return command_;
    case Control::WordList:
      return words_;
    case Control::CommandList:
      return list_;
    case Control::RunButton:
      return run_;
    case Control::TipBox:
      return tip_;
    case Control::None:
      break;
  }
  return nullptr;
}

Control PromptWindow::ControlOf(HWND w) const {
  if (!w) return Control::None;
  if (w == command_) return Control::CommandBox;
  if (w == words_) return Control::WordList;
  if (w == list_ || GetParent(w) == list_) return Control::CommandList;
  if (w == run_) return Control::RunButton;
  if (w == tip_) return Control::TipBox;
  return Control::None;
}

bool PromptWindow::PreTranslate(const MSG& msg) noexcept {
  if (msg.message != WM_KEYDOWN || !hwnd()) return false;
  if (msg.hwnd != hwnd() && !IsChild(hwnd(), msg.hwnd)) return false;
  // Called from the message loop, outside the window procedure: what
  // escapes is reported the same way, and the key counts as used.
  try {
    return controller_.KeyDown(ControlOf(msg.hwnd), KeyOf(msg.wParam), GetKeyState(VK_SHIFT) < 0);
  } catch (const std::exception& e) {
    OnException(e.what());
  } catch (...) {
    OnException(nullptr);
  }
  return true;
}

void PromptWindow::OnCommand(WORD id, WORD code) {
  switch (id) {
    case kCommandBoxId:
      if (code == EN_SETFOCUS) controller_.FocusGained(Control::CommandBox);
      break;
    case kTipBoxId:
      if (code == EN_SETFOCUS) controller_.FocusGained(Control::TipBox);
      break;
    case kWordListId:
      if (code == LBN_SETFOCUS) controller_.FocusGained(Control::WordList);
      break;
    case kCommandListId:
      if (code == CBN_SETFOCUS) controller_.FocusGained(Control::CommandList);
      break;
    case kRunButtonId:
      if (code == BN_SETFOCUS)
        controller_.FocusGained(Control::RunButton);
      else if (code == BN_CLICKED)
        controller_.RunClicked();
      break;
    default:
      break;
  }
}

LRESULT PromptWindow::OnColour(UINT msg, HDC dc, HWND control) {
  if (control == command_) {
    // The plain colours are the window colours of the colour scheme, which
    // always stand apart from each other.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, matched_ ? kLightGreen : GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(matched_ ? green_.get() : GetSysColorBrush(COLOR_WINDOW));
  }
  if (control == tip_) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, kLightGreen);
    return reinterpret_cast<LRESULT>(green_.get());
  }
  if (control == words_) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, kLightGrey);
    return reinterpret_cast<LRESULT>(grey_.get());
  }
  if (control == label_ && theme_) {
    // The label shows its part of the background behind its text.
    RECT client, at;
    GetClientRect(hwnd(), &client);
    GetWindowRect(label_, &at);
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&at), 2);
    SetTextColor(dc, ThemeBackground::TextColour());
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(
        background_.BrushFor(dc, POINT{at.left, at.top}, SIZE{client.right, client.bottom}, dpi_));
  }
  return DefaultProcedure(msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

size_t PromptWindow::CaretPosition() const {
  DWORD start = 0, end = 0;
  SendMessageW(command_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const std::wstring text = WindowText(command_);
  return Narrow(std::wstring_view(text).substr(0, std::min<size_t>(start, text.size()))).size();
}

void PromptWindow::SetCaretPosition(size_t caret) {
  const std::string text = CommandText();
  const WPARAM at = Widen(std::string_view(text).substr(0, std::min(caret, text.size()))).size();
  SendMessageW(command_, EM_SETSEL, at, static_cast<LPARAM>(at));
  SendMessageW(command_, EM_SCROLLCARET, 0, 0);
}

void PromptWindow::SetCommandMatched(bool matched) {
  if (matched == matched_) return;
  matched_ = matched;
  InvalidateRect(command_, nullptr, TRUE);
}

std::string PromptWindow::WordAt(int index) const {
  const LRESULT n = SendMessageW(words_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const LRESULT got =
      SendMessageW(words_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
  return Narrow(text);
}

void PromptWindow::SetWordRows(int rows) {
  if (rows == wordRows_) return;
  wordRows_ = rows;
  PlaceWords();
}

void PromptWindow::SetWordListOffset(int twips) {
  if (twips == wordOffset_) return;
  wordOffset_ = twips;
  PlaceWords();
}

void PromptWindow::SetTipText(const std::string& text) {
  const std::wstring wide = Widen(text);
  if (WindowText(tip_) != wide) SetWindowTextW(tip_, wide.c_str());
}

void PromptWindow::EnableTipTimer(bool enabled) {
  if (enabled)
    SetTimer(hwnd(), kTipTimer, kTipInterval, nullptr);
  else
    KillTimer(hwnd(), kTipTimer);
}

void PromptWindow::FocusControl(Control control) {
  if (HWND w = HandleOf(control)) SetFocus(w);
}

void PromptWindow::ShowNoCommand() {
  MessageBoxW(hwnd(), Widen(texts::kNoCommand).c_str(), Widen(texts::kMessageTitle).c_str(), MB_OK | MB_ICONSTOP);
}

void PromptWindow::StepAside() {
  KillTimer(hwnd(), kTrackTimer);
  KillTimer(hwnd(), kTipTimer);
  ShowWindow(hwnd(), SW_HIDE);
}

}  // namespace

int RunPromptWindow(HINSTANCE instance, const store::Database* db, RunCommand run) {
  // promptor.exe is per-monitor aware by its manifest; this asks only in a
  // process that has no awareness of its own.
  common::MakeDpiAware();
  // The common controls are loaded here, not at process start: a Promptor
  // that only runs ids never shows a window and should not pay for them.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  if (HMODULE controls = LoadLibraryW(L"comctl32.dll")) {
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    if (auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(controls, "InitCommonControlsEx"))))
      init(&icc);
  }
  PromptWindow window(db, std::move(run));
  if (!window.Create(instance)) {
    common::ReportUnexpected(nullptr, ("the prompt window could not be opened (error " +
                                       std::to_string(GetLastError()) + ")").c_str());
    return kExitCannotStart;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (window.PreTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return window.controller().runFailed() ? kExitCommandFailed : kExitDone;
}

}  // namespace prompt

int RunPromptWindow(HINSTANCE instance, const store::Database& db, Executor& executor) {
  return prompt::RunPromptWindow(instance, &db,
                                 [&executor](int64_t id, int mode) { return executor.ExecuteCommand(id, mode); });
}

}  // namespace promptor
