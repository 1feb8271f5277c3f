// The service window in this process: class and title, menus with their
// captions, check marks and ids, the commands, the tray icon, the console
// window, and the shutdown steps in their order.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "common/argtext.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "sentrix/app/core/store_trouble.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/app_test_support.h"
#include "tests/harness/icon_match.h"
#include "tests/harness/wine_harness.h"

namespace {

using apptest::MenuEntry;
using sentrix::Option;
using namespace std::chrono_literals;

// A change of nothing succeeds only for an icon that is there.
bool TrayIconExists(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = window;
  data.uID = 0;
  data.uFlags = 0;
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Deletes a file, waiting for a program that just ran from it to end.
bool RemoveFile(const std::wstring& path) {
  return harness::WaitFor([&] { return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND; }, 10s);
}

void DrainQuit() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

bool QuitPosted() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class ServiceWindowTest : public apptest::ServiceWindowFixture {
 protected:
  // The icon's calls are made by a thread of its own: wait for them.
  bool IconShown() const {
    return harness::WaitFor([&] { return TrayIconExists(hwnd()); }, 10s);
  }
  std::vector<MenuEntry> WindowMenu() const { return apptest::ReadMenu(GetMenu(hwnd())); }
  std::vector<MenuEntry> TrayMenu() const { return apptest::ReadMenu(window_->menus().tray()); }
  void Command(unsigned id) { SendMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

  harness::Probe probe_;
};

TEST_F(ServiceWindowTest, ClassTitleAndStyle) {
  Create(false);
  wchar_t cls[64] = {}, title[64] = {};
  GetClassNameW(hwnd(), cls, 64);
  GetWindowTextW(hwnd(), title, 64);
  EXPECT_STREQ(cls, L"sentrix");
  EXPECT_STREQ(title, L"Orvane Console");
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  EXPECT_EQ(GetWindowLongW(hwnd(), GWL_STYLE) & WS_OVERLAPPEDWINDOW, static_cast<LONG>(WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(GetParent(hwnd()), nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"sentrix", &wc));
  EXPECT_EQ(wc.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(wc.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_WINDOWTEXT + 1));
  EXPECT_NE(wc.hIcon, nullptr);
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(FindWindowW(L"sentrix", L"Orvane Console"), hwnd());
}

struct Expected {
  const wchar_t* caption;
  UINT id;
};

void ExpectItems(const std::vector<MenuEntry>& items, std::initializer_list<Expected> expected) {
  ASSERT_EQ(items.size(), expected.size());
  size_t i = 0;
  for (const Expected& e : expected) {
    EXPECT_EQ(items[i].caption, e.caption) << "item " << i;
    EXPECT_EQ(items[i].id, e.id) << "item " << i;
    EXPECT_FALSE(items[i].popup) << "item " << i;
    ++i;
  }
}

// Option captions as they stand with every option off or every option on.
std::wstring OptionCaption(Option option, bool on) {
  return common::Widen(sentrix::ItemStateOf(option, on, apptest::ExpectedKeyHelp()).caption);
}

TEST_F(ServiceWindowTest, WindowMenuItemsCaptionsAndIds) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "options on" : "options off");
    for (const auto& item : sentrix::OptionItems()) process_.options.Set(item.option, on);
    Create(false);
    const auto menu = WindowMenu();
    ASSERT_EQ(menu.size(), 6u);
    const wchar_t* tops[] = {L"Launch", L"Schedule", L"Options", L"Log", L"Help", L"Exit"};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(menu[i].caption, tops[i]);
    EXPECT_TRUE(menu[0].popup && menu[1].popup && menu[2].popup && menu[4].popup);
    EXPECT_FALSE(menu[3].popup);
    EXPECT_EQ(menu[3].id, 32771u);
    EXPECT_FALSE(menu[5].popup);
    EXPECT_EQ(menu[5].id, 105u);
    ExpectItems(menu[0].items,
                {{L"&Kernel", 32776}, {L"&Prompt", 32773}, {L"&Maintenance", 32777}, {L"Prospec&ts", 32782}});
    ExpectItems(menu[1].items, {{L"&Maintenance", 32784}, {L"Prospec&ts", 32785}});
    ExpectItems(menu[4].items, {{L"&Help", 32801}, {L"Send Feedback", 32811}, {L"&About ...", 104}});

    const std::pair<UINT, Option> options[] = {
        {32774, Option::BeepOn},      {32778, Option::AltPlus},   {32779, Option::AltMinus},
        {32780, Option::AltMultiply}, {32781, Option::AltDivide}, {32806, Option::AltInsert},
        {32809, Option::DragDrop}};
    ASSERT_EQ(menu[2].items.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      const MenuEntry& item = menu[2].items[i];
      EXPECT_EQ(item.id, options[i].first);
      EXPECT_EQ(item.caption, OptionCaption(options[i].second, on)) << item.id;
      EXPECT_EQ(item.checked(), on) << item.id;
    }
    window_.reset();
    DrainQuit();
  }
}

TEST_F(ServiceWindowTest, WindowMenuShowsKeyHelpTextsAndSoundCaption) {
  process_.options.Set(Option::BeepOn, true);
  process_.options.Set(Option::AltInsert, true);
  Create(false);
  const auto menu = WindowMenu();
  const struct {
    UINT id;
    const wchar_t* caption;
    bool checked;
  } items[] = {
      {32774, L"&Shortcut Key Sound On", true},
      {32806, L"<Ctr+Shift+Insert> launches the Orvane Wizard for the focused Window", true},
      {32778, L"<Ctr+Shift+Numpad Plus (+)> launches the Orvane Prompt", false},
      {32809, L"Drag and Drop to Bottom of Desktop", false},
  };
  for (const auto& item : items) {
    SCOPED_TRACE(item.id);
    const MenuEntry* entry = apptest::FindEntry(menu, item.id);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->caption, item.caption);
    EXPECT_EQ(entry->checked(), item.checked);
  }
}

void ExpectTrayMenu(const std::vector<MenuEntry>& menu, bool on) {
  // Separators between all top-level items.
  ASSERT_EQ(menu.size(), 15u);
  for (size_t i = 1; i < menu.size(); i += 2) EXPECT_TRUE(menu[i].separator()) << "position " << i;
  EXPECT_EQ(menu[0].caption, L"&About Orvane Professional");
  EXPECT_EQ(menu[0].id, 32805u);
  EXPECT_EQ(menu[2].caption, L"&Close Orvane");
  EXPECT_EQ(menu[2].id, 32793u);
  // Under Wine the right-to-left order flag would leave the row empty.
  const UINT flags = sentrix::MenusDropRightOrder() ? MFT_RIGHTJUSTIFY : MFT_RIGHTJUSTIFY | MFT_RIGHTORDER;
  EXPECT_EQ(menu[2].type & (MFT_RIGHTJUSTIFY | MFT_RIGHTORDER), flags);
  EXPECT_EQ(menu[4].caption, L"&Help");
  EXPECT_EQ(menu[4].id, 32803u);
  EXPECT_EQ(menu[6].caption, L"&View Log");
  EXPECT_EQ(menu[6].id, 32794u);
  ASSERT_TRUE(menu[8].popup);
  ExpectItems(menu[8].items, {{L"&Send Feedback or Support Questions to Corvel Software", 32812}});
  ASSERT_TRUE(menu[10].popup);
  EXPECT_EQ(menu[10].caption, L"&Options");
  const std::pair<UINT, Option> options[] = {
      {32796, Option::AltPlus},   {32797, Option::AltMinus}, {32798, Option::AltMultiply}, {32799, Option::AltDivide},
      {32808, Option::AltInsert}, {32824, Option::OnStartup}, {32795, Option::BeepOn},     {32823, Option::keyboardAnim},
      {32810, Option::DragDrop},  {32815, Option::ThemeActive}};
  ASSERT_EQ(menu[10].items.size(), 12u);
  for (size_t i = 0; i < 10; ++i) {
    const MenuEntry& item = menu[10].items[i];
    EXPECT_EQ(item.id, options[i].first);
    EXPECT_EQ(item.caption, OptionCaption(options[i].second, on)) << item.id;
    EXPECT_EQ(item.checked(), on) << item.id;
  }
  // The mail settings follow the options, apart from them.
  EXPECT_TRUE(menu[10].items[10].separator());
  EXPECT_EQ(menu[10].items[11].caption, L"&Mail settings...");
  EXPECT_EQ(menu[10].items[11].id, 32830u);
  EXPECT_FALSE(menu[10].items[11].checked());
  ASSERT_TRUE(menu[12].popup);
  EXPECT_EQ(menu[12].caption, L"&Schedule");
  ExpectItems(menu[12].items, {{L"&Maintenance", 32790}, {L"&Prospects", 32791}});
  ASSERT_TRUE(menu[14].popup);
  EXPECT_EQ(menu[14].caption, L"&Launch");
  ExpectItems(menu[14].items, {{L"Prospects <Ctrl+Shift+Numpad Plus (*)>", 32789},
                               {L"&Kernel <Ctrl+Shift+Numpad Plus (-)>", 32786},
                               {L"&Maintenance <Ctrl+Shift+Numpad Plus (/)>", 32788},
                               {L"&Prompt <Ctrl+Shift+Numpad Plus (+)>", 32787}});
}

// Opens the menu of the tray icon as a right click does and, while it is
// open, runs `look` with it on another thread (this one serves the menu's
// loop); Esc closes it after.
void WithTrayMenu(HWND window, const std::function<void(HMENU menu)>& look) {
  PostMessageW(window, sentrix::kTrayCallbackMessage, 0, WM_RBUTTONDOWN);
  apptest::ServeWhile([&] {
    HWND popup = apptest::WaitForOwnWindow(L"#32768", nullptr);
    if (!popup) return;
    look(reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)));
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    harness::WaitFor([&] { return !IsWindowVisible(popup); }, 5s);
  });
}

// The menu the tray icon really opens, read while it is open.
std::vector<MenuEntry> OpenTrayMenuAndRead(HWND window) {
  std::vector<MenuEntry> read;
  WithTrayMenu(window, [&](HMENU menu) {
    if (menu) read = apptest::ReadMenu(menu);
  });
  return read;
}

TEST_F(ServiceWindowTest, TrayMenuOpensWithEveryItem) {
  Create();
  const auto menu = OpenTrayMenuAndRead(hwnd());
  ExpectTrayMenu(menu, false);
}

TEST_F(ServiceWindowTest, TrayMenuWithEveryOptionOn) {
  for (const auto& item : sentrix::OptionItems()) process_.options.Set(item.option, true);
  Create(false);
  ExpectTrayMenu(TrayMenu(), true);
}

// What the "&Close Orvane" row of the open tray menu shows on the screen,
// first as it opens, then with the cursor resting on it.
struct CloseRowLook {
  bool open = false;
  RECT rect{};
  int textPixels = 0;          // of the menu's text colour
  int highlightPixels = 0;     // of the highlight colour, once the cursor is on the row
  int highlightTextPixels = 0; // of the highlighted text colour, then
  int area = 0;
};

int MenuHighlightPixels(const apptest::ScreenPixels& row) {
  BOOL flat = FALSE;
  SystemParametersInfoW(SPI_GETFLATMENU, 0, &flat, 0);
  return row.CountLike(GetSysColor(flat ? COLOR_MENUHILIGHT : COLOR_HIGHLIGHT));
}

CloseRowLook LookAtCloseRow(HWND window) {
  CloseRowLook look;
  // Away from where the menu opens, so that no row starts highlighted.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
  WithTrayMenu(window, [&](HMENU menu) {
    const int row = 2;  // after "&About Orvane Professional" and a separator
    if (menu && GetMenuItemID(menu, row) == IDM_TRAY_CLOSE && GetMenuItemRect(nullptr, menu, row, &look.rect)) {
      look.open = true;
      // Inside the row, clear of the frame and of the highlight's edge.
      RECT inner = look.rect;
      InflateRect(&inner, -2, -1);
      harness::WaitFor([&] { return apptest::ScreenPixels(inner).CountLike(GetSysColor(COLOR_MENUTEXT), 80) > 0; }, 5s);
      const apptest::ScreenPixels plain(inner);
      look.area = plain.width() * plain.height();
      look.textPixels = plain.CountLike(GetSysColor(COLOR_MENUTEXT), 80);
      SetCursorPos((look.rect.left + look.rect.right) / 2, (look.rect.top + look.rect.bottom) / 2);
      harness::WaitFor([&] { return (GetMenuState(menu, row, MF_BYPOSITION) & MF_HILITE) != 0; }, 5s);
      harness::WaitFor([&] { return MenuHighlightPixels(apptest::ScreenPixels(inner)) > look.area / 3; }, 5s);
      const apptest::ScreenPixels lit(inner);
      look.highlightPixels = MenuHighlightPixels(lit);
      look.highlightTextPixels = lit.CountLike(GetSysColor(COLOR_HIGHLIGHTTEXT), 80);
    }
  });
  return look;
}

TEST_F(ServiceWindowTest, TrayMenuCloseRowShowsItsCaptionAndHighlights) {
  Create();
  const CloseRowLook look = LookAtCloseRow(hwnd());
  ASSERT_TRUE(look.open);
  EXPECT_GE(look.rect.bottom - look.rect.top, GetSystemMetrics(SM_CYMENUSIZE) / 2) << "a row of its own height";
  EXPECT_GT(look.rect.right - look.rect.left, 40);
  // "Close Orvane" in the menu's text colour, then on the highlight.
  EXPECT_GT(look.textPixels, 20);
  EXPECT_GT(look.highlightPixels, look.area / 3);
  EXPECT_GT(look.highlightTextPixels, 20);
}

TEST_F(ServiceWindowTest, EachToggleChangesItsOptionAndBothMenus) {
  struct Case {
    UINT id;
    Option option;
    UINT otherId;  // the same option's item in the other menu, 0 = none
  };
  const Case cases[] = {
      {32774, Option::BeepOn, 32795},      {32795, Option::BeepOn, 32774},     {32778, Option::AltPlus, 32796},
      {32796, Option::AltPlus, 32778},     {32779, Option::AltMinus, 32797},   {32797, Option::AltMinus, 32779},
      {32780, Option::AltMultiply, 32798}, {32798, Option::AltMultiply, 32780}, {32781, Option::AltDivide, 32799},
      {32799, Option::AltDivide, 32781},   {32806, Option::AltInsert, 32808},  {32808, Option::AltInsert, 32806},
      {32809, Option::DragDrop, 32810},    {32810, Option::DragDrop, 32809},   {32823, Option::keyboardAnim, 0},
      {32824, Option::OnStartup, 0},       {32815, Option::ThemeActive, 0},
  };
  Create(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const sentrix::SentrixOptions before = process_.options;
    for (bool expected : {true, false}) {
      Command(c.id);
      EXPECT_EQ(process_.options.On(c.option), expected);
      for (const auto& item : sentrix::OptionItems())
        if (item.option != c.option) {
          EXPECT_EQ(process_.options.On(item.option), before.On(item.option));
        }
      const auto windowMenu = WindowMenu();
      const auto trayMenu = TrayMenu();
      for (UINT id : {c.id, c.otherId}) {
        if (!id) continue;
        const MenuEntry* entry = apptest::FindEntry(windowMenu, id);
        if (!entry) entry = apptest::FindEntry(trayMenu, id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_EQ(entry->checked(), expected) << id;
        EXPECT_EQ(entry->caption, OptionCaption(c.option, expected)) << id;
      }
    }
  }
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"keybanim 1", "keybanim 0", "theme 1", "theme 0"}));
}

TEST_F(ServiceWindowTest, ThemeAndAnimationTogglesPublishAtOnce) {
  Create(false);
  Command(32815);
  Command(32823);
  Command(32815);
  Command(32774);  // the sound publishes nothing
  Command(32823);
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"theme 1", "keybanim 1", "theme 0", "keybanim 0"}));
}

TEST_F(ServiceWindowTest, TogglesAreNotSavedBeforeShutdown) {
  Create(false);
  Command(32795);
  for (const std::string& call : process_.Calls()) EXPECT_NE(call, "save options");
  SendMessageW(hwnd(), WM_DESTROY, 0, 0);
  EXPECT_TRUE(process_.saved.On(Option::BeepOn));
}

TEST_F(ServiceWindowTest, StartServicesAddsTrayIconTimersAndMovesSchedulesOn) {
  Create();
  EXPECT_TRUE(IconShown());
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  // KillTimer succeeds only for a running timer.
  for (UINT_PTR id : {11u, 12u, 13u, 14u, 16u}) EXPECT_TRUE(KillTimer(hwnd(), id)) << id;
}

TEST_F(ServiceWindowTest, DestroyShutsDownInOrderOnce) {
  Create();
  ASSERT_TRUE(IconShown());
  SendMessageW(hwnd(), WM_DESTROY, 0, 0);
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"adjust", "close drop event", "destroy mailer", "save options",
                                                        "close store", "close mapping"}));
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(TrayIconExists(hwnd()));
  for (UINT_PTR id : {11u, 12u, 13u, 14u, 16u}) EXPECT_FALSE(KillTimer(hwnd(), id)) << id;
  // The window really going later does not shut down again.
  window_.reset();
  EXPECT_EQ(process_.Calls().size(), 6u);
}

TEST_F(ServiceWindowTest, EndSessionShutsDownOnlyWhenItHappens) {
  Create();
  SendMessageW(hwnd(), WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(IconShown());
  SendMessageW(hwnd(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(process_.Calls().size(), 6u);
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(TrayIconExists(hwnd()));
}

TEST_F(ServiceWindowTest, SaveSeesTheOptionsAsToggled) {
  process_.options.Set(Option::AltMinus, true);
  Create();
  Command(32797);
  Command(32824);
  SendMessageW(hwnd(), WM_DESTROY, 0, 0);
  EXPECT_FALSE(process_.saved.On(Option::AltMinus));
  EXPECT_TRUE(process_.saved.On(Option::OnStartup));
  EXPECT_TRUE(process_.saved.On(Option::hasRegSuccess));
}

TEST_F(ServiceWindowTest, CloseBoxOnlyHides) {
  Create();
  ShowWindow(hwnd(), SW_SHOW);
  SendMessageW(hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd()));
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  EXPECT_FALSE(QuitPosted());
}

TEST_F(ServiceWindowTest, DoubleClickShowsTheConsoleCentred) {
  Create();
  ASSERT_TRUE(harness::WaitFor([&] { return window_->desktopSize().width() > 0; }, 10s));
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  RECT window{}, client{};
  GetWindowRect(hwnd(), &window);
  GetClientRect(hwnd(), &client);
  EXPECT_EQ(window.left, window_->desktopSize().width() / 2 - client.right / 2);
  EXPECT_EQ(window.top, window_->desktopSize().height() / 2 - client.bottom / 2);
  EXPECT_EQ(GetForegroundWindow(), hwnd());
}

bool IsTopmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST_F(ServiceWindowTest, DoubleClickBringsTheConsoleAboveTheTopmostPrompt) {
  Create();
  apptest::TopmostPrompt prompt;
  SetForegroundWindow(prompt.hwnd());
  ASSERT_TRUE(IsTopmost(prompt.hwnd()));
  ASSERT_TRUE(apptest::Above(prompt.hwnd(), hwnd()));
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(IsWindowVisible(hwnd()));
  EXPECT_TRUE(apptest::Above(hwnd(), prompt.hwnd()));
  EXPECT_EQ(GetForegroundWindow(), hwnd());
  RECT r{};
  GetWindowRect(hwnd(), &r);
  const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  EXPECT_EQ(GetAncestor(WindowFromPoint(middle), GA_ROOT), hwnd()) << "the console, not the prompt, is seen there";

  // Turning to the prompt leaves the console behind it, not on top of everything.
  SetForegroundWindow(prompt.hwnd());
  EXPECT_FALSE(IsTopmost(hwnd()));
  EXPECT_TRUE(apptest::Above(prompt.hwnd(), hwnd()));
  EXPECT_TRUE(IsWindowVisible(hwnd()));

  // Another double click brings it up again.
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(apptest::Above(hwnd(), prompt.hwnd()));
  // Hidden by its close box, it stays on top of nothing.
  SendMessageW(hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(hwnd()));
  EXPECT_FALSE(IsTopmost(hwnd()));
}

TEST_F(ServiceWindowTest, ConsoleLeftForAnOrdinaryWindowGoesBehindIt) {
  Create();
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(apptest::Above(hwnd(), other));
  SetForegroundWindow(other);
  EXPECT_FALSE(IsTopmost(hwnd()));
  EXPECT_TRUE(apptest::Above(other, hwnd()));
  DestroyWindow(other);
}

TEST_F(ServiceWindowTest, OtherTrayNotificationsDoNothing) {
  Create();
  for (LPARAM m : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE}) {
    SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, m);
    EXPECT_FALSE(IsWindowVisible(hwnd())) << m;
  }
  HWND popup = harness::FindProcessWindow(GetCurrentProcessId(), L"#32768", nullptr);
  EXPECT_TRUE(!popup || !IsWindowVisible(popup));
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
}

TEST_F(ServiceWindowTest, TaskbarCreatedAddsTheIconAgain) {
  Create();
  ASSERT_TRUE(IconShown());
  NOTIFYICONDATAW data{};
  data.cbSize = NOTIFYICONDATAW_V1_SIZE;
  data.hWnd = hwnd();
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_FALSE(TrayIconExists(hwnd()));
  SendMessageW(hwnd(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(IconShown());
}

TEST_F(ServiceWindowTest, CompanionStartsInTheProgramsFolder) {
  Create(false);
  ASSERT_TRUE(probe_.WaitForRecords(1, 10s));
  const auto records = probe_.Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].folder, folder_.folder());
  // An empty command line: the starter names no arguments (Wine fills in
  // the program's own name, which the receiving program skips).
  EXPECT_EQ(common::ArgumentTextOf(records[0].commandLine), L"");
}

TEST_F(ServiceWindowTest, MissingCompanionIsIgnored) {
  DeleteFileW((folder_.folder() + L"QUILLFEN.EXE").c_str());
  Create();
  EXPECT_TRUE(IsWindow(hwnd()));
  EXPECT_TRUE(IconShown());
}

TEST_F(ServiceWindowTest, MenuCommandsStartTheirProgramsWithExactCommandLines) {
  struct Case {
    UINT id;
    const wchar_t* program;
    const wchar_t* commandLine;
  };
  const Case cases[] = {
      {32776, L"kernel.exe", L""},
      {32786, L"kernel.exe", L""},
      {32773, L"promptor.exe", L""},
      {32787, L"promptor.exe", L""},
      {32777, L"maintenance.exe", L""},
      {32788, L"maintenance.exe", L""},
      {32782, L"prospects.exe", L""},
      {32789, L"prospects.exe", L""},
      {32784, L"kernel.exe", L"        Orvane Maintenance"},
      {32790, L"kernel.exe", L"        Orvane Maintenance"},
      {32785, L"kernel.exe", L"        Orvane Prospects"},
      {32791, L"kernel.exe", L"        Orvane Prospects"},
  };
  DeleteFileW((folder_.folder() + L"QUILLFEN.EXE").c_str());
  Create();
  size_t expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each start runs a fresh copy, so the record tells which program ran.
    for (const wchar_t* name : {L"kernel.exe", L"promptor.exe", L"maintenance.exe", L"prospects.exe"})
      ASSERT_TRUE(RemoveFile(folder_.folder() + name)) << "a probe still runs";
    ASSERT_TRUE(CopyFileW(harness::Probe::ProgramPath().c_str(), (folder_.folder() + c.program).c_str(), FALSE));
    Command(c.id);
    ++expected;
    ASSERT_TRUE(probe_.WaitForRecords(expected, 10s));
    const auto record = probe_.Records()[expected - 1];
    EXPECT_EQ(record.show, SW_SHOW);
    if (*c.commandLine) {
      EXPECT_EQ(record.commandLine, c.commandLine);
    } else {
      EXPECT_EQ(common::ArgumentTextOf(record.commandLine), L"") << record.commandLine;
    }
    EXPECT_EQ(record.folder, folder_.folder());
  }
  EXPECT_TRUE(IconShown());
}

TEST_F(ServiceWindowTest, MissingProgramIsIgnored) {
  DeleteFileW((folder_.folder() + L"kernel.exe").c_str());
  Create();
  Command(32776);
  Command(32784);
  EXPECT_TRUE(IsWindow(hwnd()));
  EXPECT_TRUE(IconShown());
}

TEST_F(ServiceWindowTest, UnknownCommandGoesToTheDefaultHandling) {
  Create();
  Command(40000);
  Command(32772);
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  EXPECT_FALSE(IsWindowVisible(hwnd()));
}

// Finds the confirmation, checks how it is made and answers it.
std::wstring AnswerCloseConfirmation(int answer, bool* ownerless, bool* topmost) {
  std::wstring text;
  HWND box = apptest::WaitForOwnWindow(L"#32770", L"Orvane");
  if (!box) return text;
  wchar_t buffer[256] = {};
  GetWindowTextW(GetDlgItem(box, 0xFFFF), buffer, 256);
  text = buffer;
  *ownerless = GetWindow(box, GW_OWNER) == nullptr;
  *topmost = (GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
  EXPECT_NE(GetDlgItem(box, IDCANCEL), nullptr);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(box); }, 5s);
  return text;
}

TEST_F(ServiceWindowTest, CloseAsksAndCancelKeepsRunning) {
  Create();
  for (UINT id : {32793u, 105u}) {
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    bool ownerless = false, topmost = false;
    std::wstring text;
    apptest::ServeWhile([&] { text = AnswerCloseConfirmation(IDCANCEL, &ownerless, &topmost); });
    EXPECT_EQ(text, L"Are you sure you want to close Orvane ?") << id;
    EXPECT_TRUE(ownerless) << id;
    EXPECT_TRUE(topmost) << "system-modal, id " << id;
    EXPECT_TRUE(IsWindow(hwnd()));
    EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
    EXPECT_TRUE(IconShown());
  }
}

TEST_F(ServiceWindowTest, CloseConfirmedShutsDown) {
  Create();
  PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(32793, 0), 0);
  bool ownerless = false, topmost = false;
  apptest::ServeWhile([&] { AnswerCloseConfirmation(IDOK, &ownerless, &topmost); });
  EXPECT_FALSE(IsWindow(hwnd()));
  EXPECT_EQ(process_.Calls().size(), 6u);
  EXPECT_EQ(process_.Calls().back(), "close mapping");
  EXPECT_TRUE(QuitPosted());
}

// The icon looks exactly like Orvane's idle icon at its size.
bool IsProgramIcon(HICON icon) { return harness::IconMatchesResource(icon, GetModuleHandleW(nullptr), IDI_IDLE); }

void CheckAndEndAboutBox(HWND owner, bool* seen) {
  HWND box = apptest::WaitForOwnWindow(L"#32770", L"About Orvane Professional");
  if (!box) return;
  *seen = true;
  EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
  EXPECT_NE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_NE(GetDlgItem(box, IDOK), nullptr);
  wchar_t web[64] = {};
  GetWindowTextW(GetDlgItem(box, 1004), web, 64);
  EXPECT_STREQ(web, L"&Web Page");
  wchar_t name[64] = {};
  GetWindowTextW(GetDlgItem(box, 1002), name, 64);
  EXPECT_STREQ(name, L"Orvane Professional");
  // Orvane's own icon as the window's icons (caption, task switcher, window
  // manager) and in the box itself.
  for (WPARAM which : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}}) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(box, WM_GETICON, which, 0));
    EXPECT_TRUE(IsProgramIcon(icon)) << "window icon " << which;
  }
  EXPECT_TRUE(IsProgramIcon(reinterpret_cast<HICON>(SendDlgItemMessageW(box, IDC_ABOUT_ICON, STM_GETICON, 0, 0))));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(box); }, 5s);
}

TEST_F(ServiceWindowTest, AboutBoxFromEitherMenu) {
  Create();
  for (UINT id : {104u, 32805u}) {
    bool seen = false;
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    apptest::ServeWhile([&] { CheckAndEndAboutBox(hwnd(), &seen); });
    EXPECT_TRUE(seen) << id;
  }
}

TEST_F(ServiceWindowTest, AltQuestionMarkAcceleratorOpensTheAboutBox) {
  Create();
  HACCEL table = LoadAcceleratorsW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(109));
  ASSERT_NE(table, nullptr);
  ACCEL entries[4] = {};
  ASSERT_EQ(CopyAcceleratorTableW(table, entries, 4), 1);
  EXPECT_EQ(entries[0].key, '?');
  EXPECT_EQ(entries[0].cmd, 104);
  EXPECT_EQ(entries[0].fVirt & (FALT | FVIRTKEY | FCONTROL | FSHIFT), FALT);

  // Alt held: in the thread's key state and in the message.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE held[256];
  memcpy(held, keys, sizeof held);
  held[VK_MENU] = held[VK_LMENU] = 0x80;
  SetKeyboardState(held);
  bool seen = false;
  std::thread helper([&] { CheckAndEndAboutBox(hwnd(), &seen); });
  MSG msg{};
  msg.hwnd = hwnd();
  msg.message = WM_SYSCHAR;
  msg.wParam = '?';
  msg.lParam = 0x20000000;
  const int translated = TranslateAcceleratorW(hwnd(), table, &msg);
  helper.join();
  SetKeyboardState(keys);
  EXPECT_NE(translated, 0);
  EXPECT_TRUE(seen);
}

TEST_F(ServiceWindowTest, KeyMessagesReachTheShortcutCollector) {
  Create();
  // lParam carries nothing the window reads.
  const LPARAM junk = 0x12345678;
  for (WPARAM key : {WPARAM{0xA2}, WPARAM{0xA0}, WPARAM{'K'}, WPARAM{'2'}}) SendMessageW(hwnd(), sentrix::kKeyDownMessage, key, junk);
  SendMessageW(hwnd(), sentrix::kKeyUpMessage, 0xA0, junk);
  EXPECT_EQ(process_.store.Lookups(), std::vector<std::string>{"K2"});
}

TEST_F(ServiceWindowTest, DisplayChangeStartsAWatcherThatRecordsTheSize) {
  Create();
  ASSERT_TRUE(window_->taskbarPresent()) << "no taskbar window under this desktop";
  ASSERT_TRUE(harness::WaitFor([&] { return window_->desktopSize().RunningWatchers() == 0; }, 10s));
  RECT desktop{};
  GetClientRect(GetDesktopWindow(), &desktop);
  EXPECT_EQ(window_->desktopSize().width(), desktop.right);
  EXPECT_EQ(window_->desktopSize().height(), desktop.bottom);
  SendMessageW(hwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(desktop.right, desktop.bottom));
  EXPECT_EQ(window_->desktopSize().RunningWatchers(), 1);
  // An unchanged size ends the watcher at its time limit, size kept.
  EXPECT_TRUE(harness::WaitFor([&] { return window_->desktopSize().RunningWatchers() == 0; }, 15s));
  EXPECT_EQ(window_->desktopSize().width(), desktop.right);
  EXPECT_EQ(window_->desktopSize().height(), desktop.bottom);
}

TEST_F(ServiceWindowTest, PaintsTheProductNameGreenOnBlackInTheCentre) {
  Create();
  RECT client{};
  GetClientRect(hwnd(), &client);
  common::Bitmap bitmap;
  HDC dc = nullptr;
  {
    const common::WindowDC screen(nullptr);
    dc = CreateCompatibleDC(screen.get());
    bitmap.reset(CreateCompatibleBitmap(screen.get(), client.right, client.bottom));
  }
  auto selected = std::make_unique<common::SelectedObject>(dc, bitmap.get());
  SendMessageW(hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  int left = client.right, right = -1, top = client.bottom, bottom = -1;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (GetGValue(c) > 160 && GetRValue(c) < 90 && GetBValue(c) < 90) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  const COLORREF corner = GetPixel(dc, 1, 1);
  selected.reset();
  DeleteDC(dc);
  EXPECT_EQ(corner, RGB(0, 0, 0));
  ASSERT_GE(right, left) << "no green text";
  EXPECT_NEAR((left + right) / 2, client.right / 2, 4);
  EXPECT_NEAR((top + bottom) / 2, client.bottom / 2, 4);
  EXPECT_GT(right - left, 40) << "a line of text";
}

std::vector<apptest::TrayCall> CallsWith(UINT flag) {
  std::vector<apptest::TrayCall> found;
  for (const auto& call : apptest::TrayCalls())
    if (call.flags & flag) found.push_back(call);
  return found;
}

void Tick(HWND window) { SendMessageW(window, WM_TIMER, sentrix::kSchedulerTimer, 0); }

std::wstring TroubleTip(uint32_t error) { return common::Widen(sentrix::StoreTroubleTip(error)); }

TEST_F(ServiceWindowTest, ClosedStoreIsShownInTipAndOneBalloonAndTriedAgainEachTick) {
  process_.storeOpen = false;
  process_.storeError = 2;            // kernel.mdb missing at start
  process_.reopenErrors = {170, 0};  // then locked, then open
  Create();
  // No schedule adjustment without a store.
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{});
  ASSERT_TRUE(window_->tray()->Flush(10000));
  const auto calls = apptest::TrayCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(calls[0].tip, L"Orvane: the command store cannot be opened (kernel.mdb is missing)");
  EXPECT_GT(calls[0].tip.size(), 63u) << "longer than the first record could carry";
  for (const auto& call : calls) EXPECT_EQ(call.size, static_cast<DWORD>(NOTIFYICONDATAW_V2_SIZE));
  const std::wstring balloon = common::Widen(sentrix::StoreTroubleBalloon(2));
  ASSERT_EQ(CallsWith(NIF_INFO).size(), 1u);
  EXPECT_EQ(CallsWith(NIF_INFO)[0].balloon, balloon);
  EXPECT_EQ(CallsWith(NIF_INFO)[0].balloonTitle, L"Orvane");
  EXPECT_EQ(CallsWith(NIF_INFO)[0].balloonFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_WARNING));
  // As the shell shows them.
  EXPECT_TRUE(apptest::WaitForTrayTip(TroubleTip(2)));
  EXPECT_TRUE(apptest::WaitForTrayBalloon(balloon));

  // A tick that still finds it closed: the new reason in the tip, no second
  // balloon, and nothing gathered before the start-up's adjustment.
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"reopen"}));
  ASSERT_TRUE(window_->tray()->Flush(10000));
  EXPECT_EQ(CallsWith(NIF_TIP).back().tip, TroubleTip(170));
  EXPECT_EQ(CallsWith(NIF_INFO).size(), 1u);
  EXPECT_TRUE(apptest::WaitForTrayTip(TroubleTip(170)));

  // The tick that opens it: the tip is "Orvane" again, and the start-up's
  // adjustment runs before the tick's own gathering.
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"reopen", "reopen", "adjust", "gather"}));
  ASSERT_TRUE(window_->tray()->Flush(10000));
  EXPECT_EQ(CallsWith(NIF_TIP).back().tip, L"Orvane");
  EXPECT_TRUE(apptest::WaitForTrayTip(L"Orvane"));

  // Open now: ticks only gather, and busy and idle keep the plain tip.
  Tick(hwnd());
  EXPECT_EQ(process_.Calls().size(), 5u);
  EXPECT_EQ(process_.Calls().back(), "gather");
  Command(32786);  // a start shows the busy icon, then the idle one
  ASSERT_TRUE(window_->tray()->Flush(10000));
  for (const auto& call : CallsWith(NIF_ICON)) EXPECT_EQ(call.tip, call.message == NIM_ADD ? TroubleTip(2) : L"Orvane");
  EXPECT_EQ(CallsWith(NIF_INFO).size(), 1u);
}

TEST_F(ServiceWindowTest, OpenStoreKeepsThePlainTipAndIsNotOpenedAgain) {
  Create();
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  Tick(hwnd());
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"adjust", "gather", "gather"}));
  ASSERT_TRUE(window_->tray()->Flush(10000));
  const auto calls = apptest::TrayCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(calls[0].tip, L"Orvane");
  EXPECT_TRUE(CallsWith(NIF_INFO).empty());
  EXPECT_TRUE(apptest::WaitForTrayTip(L"Orvane"));
}

TEST_F(ServiceWindowTest, RefusedAdjustmentIsTriedAgainOnEachTickAndNothingIsGatheredBefore) {
  process_.adjustResults = {false, false, true};  // the store held by another program twice
  Create();
  EXPECT_EQ(process_.Calls(), std::vector<std::string>{"adjust"});
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"adjust", "adjust"}));
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"adjust", "adjust", "adjust", "gather"}));
  Tick(hwnd());
  EXPECT_EQ(process_.Calls(), (std::vector<std::string>{"adjust", "adjust", "adjust", "gather", "gather"}))
      << "once done, the adjustment is not made again";
}

TEST_F(ServiceWindowTest, UserWithoutCommandsIsOfferedTheStartMenuOnceAndAClickOpensProspects) {
  const std::wstring offer = L"Orvane can propose your Start-menu programs as commands: open Prospects";
  struct Case {
    const char* name;
    bool storeOpen;
    bool due;
    bool offered;
  };
  const Case cases[] = {
      {"no command yet, never offered", true, true, true},
      {"commands, or offered before", true, false, false},
      {"no store at start", false, true, false},
  };
  DeleteFileW((folder_.folder() + L"QUILLFEN.EXE").c_str());
  // Only Prospects can reach the probe.
  for (const wchar_t* name : {L"kernel.exe", L"promptor.exe", L"maintenance.exe"})
    ASSERT_TRUE(RemoveFile(folder_.folder() + name));
  size_t starts = 0;
  long offers = 0;  // the calls add up over the cases
  auto offersMade = [&] {
    const auto calls = process_.Calls();
    return std::count(calls.begin(), calls.end(), "offered");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    process_.storeOpen = c.storeOpen;
    process_.startMenuOfferDue = c.due;
    apptest::ClearTrayCalls();
    Create();
    ASSERT_TRUE(window_->tray()->Flush(10000));
    const auto balloons = CallsWith(NIF_INFO);
    if (c.offered) ++offers;
    EXPECT_EQ(offersMade(), offers);
    if (c.offered) {
      ASSERT_EQ(balloons.size(), 1u);
      EXPECT_EQ(balloons[0].balloon, offer);
      EXPECT_EQ(balloons[0].balloonTitle, L"Orvane");
      EXPECT_EQ(balloons[0].balloonFlags & NIIF_ICON_MASK, static_cast<DWORD>(NIIF_INFO));
      EXPECT_TRUE(apptest::WaitForTrayBalloon(offer));
    } else {
      for (const auto& b : balloons) EXPECT_NE(b.balloon, offer);
    }
    // A click on the balloon opens Prospects, once; a later click leads nowhere.
    SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, NIN_BALLOONUSERCLICK);
    SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, NIN_BALLOONUSERCLICK);
    if (c.offered) {
      ++starts;
      ASSERT_TRUE(probe_.WaitForRecords(starts, 10s));
      EXPECT_EQ(probe_.Records().back().folder, folder_.folder());
    }
    // The store opening later asks again in that run.
    if (!c.storeOpen) {
      process_.reopenErrors = {0};
      SendMessageW(hwnd(), WM_TIMER, sentrix::kSchedulerTimer, 0);
      EXPECT_EQ(offersMade(), ++offers) << "offered once the store opened";
      ++starts;
      SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, NIN_BALLOONUSERCLICK);
      ASSERT_TRUE(probe_.WaitForRecords(starts, 10s));
    }
    SendMessageW(hwnd(), WM_DESTROY, 0, 0);
    window_.reset();
    DrainQuit();
  }
  // A balloon that went away unclicked leads nowhere either.
  process_.storeOpen = true;
  process_.startMenuOfferDue = true;
  Create();
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, NIN_BALLOONTIMEOUT);
  SendMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, NIN_BALLOONUSERCLICK);
  // Kernel's start after it is the next thing the probe sees.
  ASSERT_TRUE(CopyFileW(harness::Probe::ProgramPath().c_str(), (folder_.folder() + L"kernel.exe").c_str(), FALSE));
  Command(32784);
  ASSERT_TRUE(probe_.WaitForRecords(starts + 1, 10s));
  EXPECT_EQ(probe_.Records()[starts].commandLine, L"        Orvane Maintenance");
}

TEST_F(ServiceWindowTest, AnEngineThatCannotBeMadeEndsTheStartWithAMessage) {
  Create();  // this window's engine is the process's one
  sentrix::ServiceWindow second(GetModuleHandleW(nullptr), process_, &apptest::RecordingNotify);
  ASSERT_TRUE(second.Create(L"Orvane Console"));
  std::wstring said;
  std::thread dismisser([&] { said = harness::DismissMessageBox(L"Orvane Warning", 20s, GetCurrentProcessId()); });
  const bool started = second.StartServices();
  dismisser.join();
  EXPECT_FALSE(started);
  EXPECT_NE(said.find(L"could not start: only one Sentrix engine may exist in a process."), std::wstring::npos)
      << common::Narrow(said);
  EXPECT_TRUE(IconShown()) << "the first Sentrix serves on";
}

TEST_F(ServiceWindowTest, TroubleTheEngineReportsShowsAsABalloon) {
  Create();
  const std::wstring text = L"The shortcut K2 could not be looked up in time: the command store was busy.";
  static_cast<sentrix::Host&>(*window_).ReportTrouble(text);
  ASSERT_TRUE(window_->tray()->Flush(10000));
  ASSERT_EQ(CallsWith(NIF_INFO).size(), 1u);
  EXPECT_EQ(CallsWith(NIF_INFO)[0].balloon, text);
  EXPECT_TRUE(apptest::WaitForTrayBalloon(text));
  // After shutdown nothing more reaches the shell.
  SendMessageW(hwnd(), WM_DESTROY, 0, 0);
  const size_t made = apptest::TrayCalls().size();
  static_cast<sentrix::Host&>(*window_).ReportTrouble(text);
  EXPECT_EQ(apptest::TrayCalls().size(), made);
}

TEST(SentrixTrayIcon, MadeInOrderOffTheCallingThread) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  apptest::ClearTrayCalls();
  {
    sentrix::TrayIcon icon(owner, GetModuleHandleW(nullptr), &apptest::RecordingNotify);
    icon.Add();
    icon.ShowBusy();
    icon.ShowIdle();
    ASSERT_TRUE(icon.Flush(10000));
    EXPECT_TRUE(TrayIconExists(owner));
    for (const auto& call : apptest::TrayCalls()) EXPECT_NE(call.thread, GetCurrentThreadId());
    // Add, modify and delete arrive in the order made.
    icon.ShowBusy();
    EXPECT_TRUE(icon.Remove(10000));
    EXPECT_FALSE(TrayIconExists(owner));
    icon.Add();
    ASSERT_TRUE(icon.Flush(10000));
    EXPECT_TRUE(TrayIconExists(owner));
    icon.Remove(10000);
  }
  EXPECT_FALSE(TrayIconExists(owner));
  std::vector<DWORD> messages;
  for (const auto& call : apptest::TrayCalls()) messages.push_back(call.message);
  EXPECT_EQ(messages, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_MODIFY, NIM_DELETE, NIM_ADD, NIM_DELETE}));
  DestroyWindow(owner);
}

TEST(SentrixTrayIcon, TipIsKeptByEveryCallAndCutAtTheShellsLimit) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  apptest::ClearTrayCalls();
  const std::wstring longTip = L"Orvane: the command store cannot be opened (another program has it locked)";
  {
    sentrix::TrayIcon icon(owner, GetModuleHandleW(nullptr), &apptest::RecordingNotify);
    icon.SetTip(longTip);  // before the icon is there: kept for the add
    ASSERT_TRUE(icon.Flush(10000));
    EXPECT_TRUE(apptest::TrayCalls().empty());
    icon.Add();
    icon.ShowBusy();
    icon.ShowIdle();
    icon.SetTip(std::wstring(200, L'x'));
    icon.ShowBalloon(L"Something went wrong.");
    icon.Remove(10000);
  }
  const auto calls = apptest::TrayCalls();
  ASSERT_EQ(calls.size(), 6u);
  for (const auto& call : calls) EXPECT_EQ(call.size, static_cast<DWORD>(NOTIFYICONDATAW_V2_SIZE));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].flags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP)) << i;
    EXPECT_EQ(calls[i].tip, longTip) << i;
  }
  EXPECT_EQ(calls[3].flags, static_cast<UINT>(NIF_TIP));
  EXPECT_EQ(calls[3].tip, std::wstring(127, L'x'));
  EXPECT_EQ(calls[4].flags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(calls[4].balloon, L"Something went wrong.");
  EXPECT_EQ(calls[4].balloonTitle, L"Orvane");
  EXPECT_EQ(calls[5].message, static_cast<DWORD>(NIM_DELETE));
  DestroyWindow(owner);
}

TEST_F(ServiceWindowTest, ShutdownEndsARunningDesktopWatch) {
  Create();
  ASSERT_TRUE(harness::WaitFor([&] { return window_->desktopSize().RunningWatchers() == 0; }, 10s));
  // The size stays, so this watch would poll to its five-second limit.
  SendMessageW(hwnd(), WM_DISPLAYCHANGE, 32, 0);
  ASSERT_EQ(window_->desktopSize().RunningWatchers(), 1);
  SendMessageW(hwnd(), WM_DESTROY, 0, 0);
  // Shutdown has joined the watcher's worker by the time it returns.
  EXPECT_EQ(window_->desktopSize().RunningWatchers(), 0);
  SendMessageW(hwnd(), WM_DISPLAYCHANGE, 32, 0);
  EXPECT_EQ(window_->desktopSize().RunningWatchers(), 0) << "no new watch once shut down";
}

TEST(SentrixShellOpener, OpensEachTargetAndNothingOnceStopped) {
  harness::Probe probe;
  apptest::ProbeFolder folder;
  sentrix::ShellOpener opener;
  ASSERT_TRUE(opener.Open(folder.folder() + L"kernel.exe"));
  ASSERT_TRUE(opener.Open(folder.folder() + L"promptor.exe"));
  ASSERT_TRUE(probe.WaitForRecords(2));
  EXPECT_TRUE(opener.WaitIdle(10s));
  int kernel = 0, promptor = 0;
  for (const auto& record : probe.Records()) {
    kernel += record.commandLine.find(L"kernel.exe") != std::wstring::npos ? 1 : 0;
    promptor += record.commandLine.find(L"promptor.exe") != std::wstring::npos ? 1 : 0;
  }
  EXPECT_EQ(kernel, 1);
  EXPECT_EQ(promptor, 1);
  EXPECT_TRUE(opener.Stop());
  EXPECT_FALSE(opener.Open(folder.folder() + L"kernel.exe"));
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
