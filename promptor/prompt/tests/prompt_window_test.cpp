// The prompt window itself, in this process on a thread of its own, driven
// by keys posted to its controls as the keyboard would send them.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"
#include "common/win32/text.h"
#include "promptor/executor.h"
#include "promptor/prompt/prompt_layout.h"
#include "promptor/prompt/prompt_window.h"
#include "promptor/prompt/tests/window_keys.h"
#include "promptor/resource.h"
#include "promptor/shell_opener.h"
#include "store/word_index.h"
#include "tests/harness/icon_match.h"
#include "tests/harness/wine_harness.h"
#ifdef ORVANE_HAVE_TALLY
#include "tally/tally.h"
#endif

using namespace promptor::prompt;
using namespace std::chrono_literals;
using harness::WaitFor;

namespace {

using Runs = std::vector<std::pair<int64_t, int>>;
using Strings = std::vector<std::wstring>;

std::wstring TextOf(HWND w) { return prompttest::ControlText(w); }

class PromptWindowTest : public ::testing::Test {
 protected:
  PromptWindowTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("orvane-prompt-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()))),
        db_((std::filesystem::create_directories(folder_),
             store::Database::Create((folder_ / "kernel.mdb").string(), "prompt-window-test"))) {}

  ~PromptWindowTest() override {
    if (ui_.joinable()) {
      // A window that never showed still has a message loop to end.
      if (!done_ && hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      else if (!done_ && thread_) PostThreadMessageW(thread_, WM_QUIT, 0, 0);
      ui_.join();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  int64_t Add(const std::string& text, int type = 0, const std::string& shortcut = "") {
    db_.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (?, 0, 'c:\\x.exe', ?)", type,
            text);
    const int64_t id = db_.LastInsertId();
    if (!shortcut.empty()) db_.Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, id);
    store::IndexCommandWords(db_, text);
    return id;
  }

  // Opens the prompt on its own thread and waits for its window. Commands
  // run through `run`; by default they are only recorded.
  void Open(RunCommand run = {}) {
    if (!run) {
      run = [this](int64_t id, int mode) {
        std::lock_guard<std::mutex> lock(mutex_);
        runs_.emplace_back(id, mode);
        return true;
      };
    }
    ui_ = std::thread([this, run = std::move(run)] {
      thread_ = GetCurrentThreadId();
      exitCode_ = RunPromptWindow(GetModuleHandleW(nullptr), &db_, run);
      done_ = true;
    });
    ASSERT_TRUE(WaitFor([&] {
      if (thread_) EnumThreadWindows(thread_, TakeVisibleWindow, reinterpret_cast<LPARAM>(&hwnd_));
      return hwnd_ != nullptr;
    }));
    ASSERT_TRUE(WaitFor([&] { return FocusIn(kCommandBoxId); }));
  }

  // Closes the prompt if it is open and opens a new one.
  void Reopen(RunCommand run = {}) {
    if (ui_.joinable()) {
      if (!done_ && hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
      ui_.join();
    }
    done_ = false;
    exitCode_ = -1;
    hwnd_ = nullptr;
    thread_ = 0;
    Open(std::move(run));
  }

  std::vector<std::string> LogTexts() const {
    auto q = db_.Prepare("SELECT userCommand FROM Log ORDER BY rowid");
    std::vector<std::string> out;
    while (q.Step()) out.push_back(q.Text(0));
    return out;
  }

  static BOOL CALLBACK TakeVisibleWindow(HWND w, LPARAM found) {
    if (IsWindowVisible(w)) *reinterpret_cast<HWND*>(found) = w;
    return TRUE;
  }

  HWND Child(int id) const { return GetDlgItem(hwnd_, id); }
  bool FocusIn(int id) const {
    HWND f = prompttest::FocusedControlOf(hwnd_, thread_);
    return f && (f == Child(id) || GetParent(f) == Child(id));
  }
  // A key to the control with the focus, as the keyboard sends it.
  void Press(WORD vk) { prompttest::PostKey(prompttest::FocusedControlOf(hwnd_, thread_), vk); }
  // Types lower-case letters, digits and blanks into the text box, one key
  // after the other has arrived.
  void Type(const std::wstring& chars) {
    for (wchar_t c : chars) {
      const std::wstring before = TextOf(Child(kCommandBoxId));
      Press(prompttest::KeyFor(c));
      ASSERT_TRUE(WaitFor([&] { return TextOf(Child(kCommandBoxId)) == before + c; }, 10s))
          << "typing " << common::Narrow(chars);
    }
  }

  Strings Words() const {
    HWND list = Child(kWordListId);
    Strings out;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      wchar_t buf[256] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  std::wstring SelectedWord() const {
    HWND list = Child(kWordListId);
    const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (i == LB_ERR) return L"";
    wchar_t buf[256] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
  }
  // The background the window gives the text box.
  COLORREF CommandBoxColour() const {
    prompttest::MemoryDC dc(CreateCompatibleDC(nullptr));
    SendMessageW(hwnd_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                 reinterpret_cast<LPARAM>(Child(kCommandBoxId)));
    return GetBkColor(dc.get());
  }
  bool Green() const { return CommandBoxColour() == RGB(0x80, 0xFF, 0x80); }
  Runs TakeRuns() {
    std::lock_guard<std::mutex> lock(mutex_);
    return runs_;
  }
  bool Closed() const { return done_ && !IsWindow(hwnd_); }
  int Px(int twips) const { return common::TwipsToPixels(twips, common::DpiOf(hwnd_)); }

  std::filesystem::path folder_;
  store::Database db_;
  std::thread ui_;
  std::atomic<DWORD> thread_{0};
  std::atomic<bool> done_{false};
  std::atomic<int> exitCode_{-1};
  HWND hwnd_ = nullptr;
  std::mutex mutex_;
  Runs runs_;
};

RECT ClientRectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

TEST_F(PromptWindowTest, OpensCentredTopmostWithItsControls) {
  Add("open mail");
  Add("close door");
  Open();
  wchar_t cls[64] = {};
  GetClassNameW(hwnd_, cls, 64);
  EXPECT_STREQ(cls, L"ThunderRT6FormDC");
  EXPECT_EQ(TextOf(hwnd_), L"Orvane Prompt");
  EXPECT_TRUE(GetWindowLongW(hwnd_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(harness::FindProcessWindow(GetCurrentProcessId(), L"ThunderRT6FormDC", L"Orvane Prompt"), hwnd_);

  RECT client, outer;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &outer);
  EXPECT_EQ(client.right, Px(layout::kClientWidth));
  EXPECT_GE(client.bottom, Px(layout::kClientHeight));
  EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  RECT box = ClientRectIn(hwnd_, Child(kCommandBoxId));
  EXPECT_EQ(box.left, Px(layout::kCommandLeft));
  EXPECT_EQ(box.top, Px(layout::kCommandTop));
  EXPECT_EQ(box.right - box.left, Px(layout::kCommandWidth));
  EXPECT_EQ(box.bottom - box.top, Px(layout::kCommandHeight));
  RECT run = ClientRectIn(hwnd_, Child(kRunButtonId));
  EXPECT_EQ(run.left, Px(layout::kRunLeft));
  EXPECT_EQ(run.top, Px(layout::kRunTop));
  EXPECT_EQ(TextOf(Child(kRunButtonId)), L"Run");
  RECT tip = ClientRectIn(hwnd_, Child(kTipBoxId));
  EXPECT_EQ(tip.left, Px(layout::kTipLeft));
  EXPECT_EQ(tip.top, Px(layout::kTipTop));
  RECT words = ClientRectIn(hwnd_, Child(kWordListId));
  EXPECT_EQ(words.left, Px(layout::kWordsLeft));
  EXPECT_EQ(words.top, Px(layout::kWordsTop));
  EXPECT_EQ(words.right - words.left, Px(layout::kWordsWidth));
  // The status bar keeps clear of the tip box.
  RECT status = ClientRectIn(hwnd_, Child(kStatusBarId));
  EXPECT_GE(status.top, tip.bottom);
  EXPECT_EQ(status.bottom, client.bottom);

  EXPECT_EQ(TextOf(Child(kTipBoxId)), L"Tips");
  EXPECT_EQ(TextOf(Child(kKeysLabelId)), common::Widen(texts::kKeysLabel));
  wchar_t panel[128] = {};
  SendMessageW(Child(kStatusBarId), SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(panel));
  EXPECT_STREQ(panel, L"<F2> switches to list and back");
  EXPECT_EQ(SendMessageW(Child(kStatusBarId), SB_GETPARTS, 0, 0), 3);
  wchar_t date[64] = {}, today[64] = {};
  SendMessageW(Child(kStatusBarId), SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(date));
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, today, 64);
  EXPECT_STREQ(date, today);
  EXPECT_FALSE(IsWindowVisible(Child(kCommandListId)));
  EXPECT_TRUE(IsWindowVisible(Child(kCommandBoxId)));
  EXPECT_EQ(Words(), (Strings{L"close", L"open"}));

  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Child(kCommandBoxId), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_STREQ(font.lfFaceName, L"Arial");
  EXPECT_EQ(font.lfWeight, FW_BOLD);
  EXPECT_EQ(font.lfHeight, -MulDiv(975, static_cast<int>(common::DpiOf(hwnd_)), 7200));
  // Plain colours: the scheme's window colour behind the text.
  EXPECT_EQ(CommandBoxColour(), GetSysColor(COLOR_WINDOW));
}

// The title bar and the taskbar show Promptor's own keycap, never the
// system's plain application icon.
TEST_F(PromptWindowTest, CarriesPromptorsOwnIconAtBothSizes) {
  Open();
  const HICON stock = LoadIconW(nullptr, IDI_APPLICATION);
  EXPECT_FALSE(harness::IconMatchesResource(stock, GetModuleHandleW(nullptr), IDI_PROMPTOR))
      << "the comparison tells the icons apart";
  for (int which : {GCLP_HICON, GCLP_HICONSM}) {
    const HICON icon = reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, which));
    EXPECT_TRUE(harness::IconMatchesResource(icon, GetModuleHandleW(nullptr), IDI_PROMPTOR)) << which;
  }
  const SIZE small = harness::IconSize(reinterpret_cast<HICON>(GetClassLongPtrW(hwnd_, GCLP_HICONSM)));
  EXPECT_EQ(small.cx, GetSystemMetrics(SM_CXSMICON));
}

TEST_F(PromptWindowTest, FollowsTheDpiOfItsMonitor) {
  Add("open mail");
  Open();
  // Moved to a monitor of 144 dots per inch: every twips size is taken again.
  RECT suggested{100, 100, 1200, 400};
  SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  auto px = [](int twips) { return MulDiv(twips, 144, 1440); };
  RECT client, outer;
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &outer);
  EXPECT_EQ(client.right, px(layout::kClientWidth));
  EXPECT_EQ(outer.left, 100);
  EXPECT_EQ(outer.top, 100);
  RECT box = ClientRectIn(hwnd_, Child(kCommandBoxId));
  EXPECT_EQ(box.left, px(layout::kCommandLeft));
  EXPECT_EQ(box.right - box.left, px(layout::kCommandWidth));
  RECT run = ClientRectIn(hwnd_, Child(kRunButtonId));
  EXPECT_EQ(run.left, px(layout::kRunLeft));
  EXPECT_EQ(run.top, px(layout::kRunTop));
  EXPECT_EQ(SendMessageW(Child(kWordListId), LB_GETITEMHEIGHT, 0, 0), px(layout::kWordRowHeight));
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Child(kCommandBoxId), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -MulDiv(975, 144, 7200));
  // The candidate list follows the caret in the new size too.
  Type(L"open ");
  EXPECT_TRUE(WaitFor([&] {
    return ClientRectIn(hwnd_, Child(kWordListId)).left == px(layout::kCommandLeft + 5 * layout::kCaretStep);
  }));
}

TEST_F(PromptWindowTest, TypedKeysCompleteTheWordAndEnterRunsTheCommand) {
  const int64_t mail = Add("open mail");
  Add("open my reports");
  Open();
  Type(L"open ");
  ASSERT_TRUE(WaitFor([&] { return Words() == Strings{L"mail", L"my"}; }));
  EXPECT_TRUE(IsWindowVisible(Child(kWordListId)));
  // The list follows the caret.
  EXPECT_EQ(ClientRectIn(hwnd_, Child(kWordListId)).left, Px(layout::kCommandLeft + 5 * layout::kCaretStep));
  Type(L"m");
  ASSERT_TRUE(WaitFor([&] { return SelectedWord() == L"mail"; }));
  Press(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return TextOf(Child(kCommandBoxId)) == L"open mail "; }));
  EXPECT_TRUE(WaitFor([&] { return FocusIn(kCommandBoxId); }));
  EXPECT_TRUE(WaitFor([&] { return Green(); }));
  EXPECT_TRUE(WaitFor([&] { return TextOf(Child(kTipBoxId)) == L"Press <Enter> to run it"; }));
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Closed(); }));
  EXPECT_EQ(TakeRuns(), (Runs{{mail, 0}}));
}

TEST_F(PromptWindowTest, DownChoosesFromTheListAndEnterCompletes) {
  Add("open mail");
  const int64_t reports = Add("open my reports");
  Open();
  Type(L"open ");
  ASSERT_TRUE(WaitFor([&] { return Words() == Strings{L"mail", L"my"}; }));
  Press(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(kWordListId); }));
  EXPECT_EQ(TextOf(Child(kCommandBoxId)), L"open ");
  Press(VK_DOWN);  // the list box itself moves the selection
  Press(VK_DOWN);
  ASSERT_TRUE(WaitFor([&] { return SelectedWord() == L"my"; }));
  EXPECT_TRUE(WaitFor([&] {
    return TextOf(Child(kTipBoxId)).rfind(L"Press <Tab> or <Enter> to complete the word - Press <Left>", 0) == 0;
  }));
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return TextOf(Child(kCommandBoxId)) == L"open my "; }));
  ASSERT_TRUE(WaitFor([&] { return FocusIn(kCommandBoxId); }));
  Type(L"reports");
  EXPECT_TRUE(WaitFor([&] { return Green(); }));
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Closed(); }));
  EXPECT_EQ(TakeRuns(), (Runs{{reports, 0}}));
}

TEST_F(PromptWindowTest, F2ListRunsTheChosenCommand) {
  Add("other");
  const int64_t name = Add("name", 0, "X");
  Add("prospect", 2);
  Open();
  Press(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(kCommandListId); }));
  HWND list = Child(kCommandListId);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(IsWindowVisible(Child(kCommandBoxId)));
  EXPECT_FALSE(IsWindowVisible(Child(kWordListId)));
  EXPECT_EQ(TextOf(Child(kTipBoxId)), L"Press <Enter> to run it");
  ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 2);
  wchar_t entry[64] = {};
  SendMessageW(list, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
  EXPECT_STREQ(entry, L"name <Alt X>");
  SendMessageW(list, CB_SETCURSEL, 0, 0);
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Closed(); }));
  EXPECT_EQ(TakeRuns(), (Runs{{name, 0}}));
}

TEST_F(PromptWindowTest, F2TwiceReturnsToTheTextBox) {
  Add("name", 0, "X");
  Open();
  Type(L"na");
  Press(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(kCommandListId); }));
  Press(VK_F2);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(kCommandBoxId); }));
  EXPECT_TRUE(IsWindowVisible(Child(kCommandBoxId)));
  EXPECT_FALSE(IsWindowVisible(Child(kCommandListId)));
  EXPECT_EQ(TextOf(Child(kCommandBoxId)), L"na");
}

TEST_F(PromptWindowTest, ALongTextNeverFails) {
  Add("open mail");
  Add("close door");
  Open();
  std::wstring text;
  for (int i = 0; i < 3000; ++i) text += L"word ";
  HWND box = Child(kCommandBoxId);
  SendMessageW(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(box, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
  // Far beyond the candidate lists: nothing offered, and the list stops at
  // the text box's right edge.
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(Child(kWordListId)); }));
  EXPECT_EQ(ClientRectIn(hwnd_, Child(kWordListId)).left, Px(layout::kCommandLeft + layout::kMaxWordsOffset));
  SendMessageW(box, EM_SETSEL, 2, 2);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Child(kWordListId)) && Words() == Strings{L"close", L"open"}; }));
  Press(VK_END);
  Type(L"x");
  Press(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return FocusIn(kRunButtonId); }));
  EXPECT_TRUE(IsWindow(hwnd_));
  EXPECT_FALSE(done_);
  EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(PromptWindowTest, RunWithTextThatIsNoCommandSaysSo) {
  Add("open mail");
  Add("prospect thing", 2);
  Open();
  Type(L"prospect thing");
  PostMessageW(Child(kRunButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(harness::DismissMessageBox(L"Orvane", 20s, GetCurrentProcessId()), L"Command does not exist");
  EXPECT_TRUE(WaitFor([&] { return FocusIn(kCommandBoxId); }));
  EXPECT_FALSE(done_);
  EXPECT_TRUE(TakeRuns().empty());
}

TEST_F(PromptWindowTest, EscClosesFromTheTextBoxTheListAndTheCommandList) {
  Add("open mail");
  Add("open my reports");
  for (WORD before : {WORD{0}, WORD{VK_DOWN}, WORD{VK_F2}}) {
    Reopen();
    if (before == VK_DOWN) {
      Type(L"open ");
      ASSERT_TRUE(WaitFor([&] { return Words() == Strings{L"mail", L"my"}; }));
    }
    if (before) {
      Press(before);
      ASSERT_TRUE(WaitFor([&] { return FocusIn(before == VK_F2 ? kCommandListId : kWordListId); })) << before;
    }
    Press(VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return Closed(); })) << before;
  }
  EXPECT_TRUE(TakeRuns().empty());
}

// The prompt with the real executor, shell opener and warning behind it.
TEST_F(PromptWindowTest, ACommandThatCannotRunShowsWhyAndThePromptEnds) {
  const int64_t id = Add("open notes");
  db_.Run("UPDATE Commands SET mainObject = ? WHERE IdCommand = ?", "c:\\no\\such\\notes.exe", id);
  // The executor's connection waits only briefly for another's lock.
  const auto quick =
      store::Database::Open((folder_ / "kernel.mdb").string(), "prompt-window-test", {std::chrono::milliseconds(200)});
  promptor::ShellOpener opener;
  promptor::Executor executor(&quick, opener, promptor::ShowFailure,
                              [] { return store::DateTime{2004, 3, 7, 12, 0, 5}; });
  struct Case {
    const char* label;
    bool storeLocked;
    std::wstring message;
    std::vector<std::string> log;
  } cases[] = {
      {"a program that does not exist", false,
       L"Resource for command 'open notes' no longer available\n\nThe program c:\\no\\such\\notes.exe cannot be found",
       {"open notes"}},
      // Another connection holds the write lock past the wait: the log row
      // cannot be written and nothing opens.
      {"a store held by another connection", true,
       L"Command 'open notes' could not run.\n\nThe command store stayed busy: another program held it locked", {}},
  };
  for (const auto& c : cases) {
    db_.Exec("DELETE FROM Log");
    std::optional<store::Database> other;
    std::optional<store::Transaction> lock;
    if (c.storeLocked) {
      other.emplace(store::Database::Open((folder_ / "kernel.mdb").string(), "prompt-window-test"));
      lock.emplace(*other);
    }
    Reopen([&executor](int64_t commandId, int mode) { return executor.ExecuteCommand(commandId, mode); });
    Type(L"open notes");
    ASSERT_TRUE(WaitFor([&] { return Green(); })) << c.label;
    Press(VK_RETURN);
    const std::wstring shown = harness::DismissMessageBox(L"Orvane Warning", 30s, GetCurrentProcessId());
    EXPECT_EQ(shown.rfind(c.message, 0), 0u) << c.label << ": " << common::Narrow(shown);
    // The store's reason goes on with the store's own words.
    if (c.storeLocked) {
      EXPECT_GT(shown.size(), c.message.size()) << c.label;
    }
    ASSERT_TRUE(WaitFor([&] { return Closed(); })) << c.label;
    EXPECT_EQ(exitCode_, promptor::kExitCommandFailed) << c.label;
    lock.reset();
    other.reset();
    EXPECT_EQ(LogTexts(), c.log) << c.label;
  }
}

TEST_F(PromptWindowTest, WhatEscapesARunIsShownAndThePromptEnds) {
  Add("open mail");
  Open([](int64_t, int) -> bool { throw std::runtime_error("the run broke down"); });
  Type(L"open mail");
  ASSERT_TRUE(WaitFor([&] { return Green(); }));
  Press(VK_RETURN);
  EXPECT_EQ(harness::DismissMessageBox(L"Orvane Warning", 20s, GetCurrentProcessId()),
            L"Orvane met an unexpected failure: the run broke down.");
  ASSERT_TRUE(WaitFor([&] { return Closed(); }));
  EXPECT_EQ(exitCode_, promptor::kExitCommandFailed);
}

TEST_F(PromptWindowTest, ASuccessfulRunEndsWithExitCodeZero) {
  const int64_t mail = Add("open mail");
  Open();
  Type(L"open mail");
  ASSERT_TRUE(WaitFor([&] { return Green(); }));
  Press(VK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return Closed(); }));
  EXPECT_EQ(TakeRuns(), (Runs{{mail, 0}}));
  EXPECT_EQ(exitCode_, promptor::kExitDone);
}

#ifdef ORVANE_HAVE_TALLY
TEST_F(PromptWindowTest, TheThemeDrawsItsBackground) {
  const bool was = tally::Port().ThemeState();
  for (bool on : {false, true}) {
    ASSERT_TRUE(tally::Port().SetThemeState(on));
    Reopen();
    RECT rc;
    GetClientRect(hwnd_, &rc);
    COLORREF top = 0, bottom = 0;
    {
      common::WindowDC screen(nullptr);
      prompttest::MemoryDC dc(CreateCompatibleDC(screen.get()));
      common::Bitmap bmp(CreateCompatibleBitmap(screen.get(), rc.right, rc.bottom));
      common::SelectedObject picture(dc.get(), bmp.get());
      SendMessageW(hwnd_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
      // Top left and bottom left of the background differ in the themed sky.
      top = GetPixel(dc.get(), 2, 2);
      bottom = GetPixel(dc.get(), 2, rc.bottom - Px(600));
    }
    if (on) {
      EXPECT_NE(top, GetSysColor(COLOR_BTNFACE));
      EXPECT_NE(top, bottom);
    } else {
      EXPECT_EQ(top, GetSysColor(COLOR_BTNFACE));
      EXPECT_EQ(bottom, GetSysColor(COLOR_BTNFACE));
    }
  }
  tally::Port().SetThemeState(was);
}
#endif
