// The shortcut dialogs and the schedule editor in this process, on a real
// store: what they show, what keys and clicks do, what they write, and how
// they end.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/win32/dpi.h"
#include "common/win32/text.h"
#include "kernel/art/keyboard_art.h"
#include "kernel/core/shortcut_entry.h"
#include "kernel/dialogs.h"
#include "kernel/dlg_wizard.h"
#include "kernel/frm_schedule.h"
#include "kernel/frm_shortcut.h"
#include "kernel/resource.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/datetime.h"
#include "store/win32/store_key.h"
#include "tests/harness/wine_harness.h"

using namespace std::chrono_literals;
using kernel::ShortcutForm;
using kerneltest::Pump;
using kerneltest::PumpUntil;

namespace {

std::wstring TextOf(HWND w) { return prompttest::ControlText(w); }

// Answers the boxes that calls on this thread are about to show.
class Boxes : public kerneltest::BoxAnswerer {
 public:
  explicit Boxes(std::vector<Answer> answers = {{IDOK, L""}}) : kerneltest::BoxAnswerer(L"Orvane", std::move(answers)) {}
};

// From a thread of its own: waits for a visible form of this thread whose
// title starts with `title`, notes whether it is the plain one, and closes
// it, so that a modal call on the test's thread returns.
class FormWatcher {
 public:
  explicit FormWatcher(std::wstring title) : wanted_(std::move(title)), thread_([this] { Watch(); }) {}
  ~FormWatcher() { Join(); }
  FormWatcher(const FormWatcher&) = delete;
  FormWatcher& operator=(const FormWatcher&) = delete;
  bool seen() {
    Join();
    return seen_;
  }
  bool plain() {
    Join();
    return plain_;
  }

 private:
  static BOOL CALLBACK Look(HWND w, LPARAM lp) {
    auto* self = reinterpret_cast<FormWatcher*>(lp);
    wchar_t text[256] = {};
    GetWindowTextW(w, text, 256);
    if (!IsWindowVisible(w) || !std::wstring(text).starts_with(self->wanted_)) return TRUE;
    self->found_ = w;
    return FALSE;
  }
  void Watch() {
    harness::WaitFor([&] {
      EnumThreadWindows(thread_id_, Look, reinterpret_cast<LPARAM>(this));
      return found_ != nullptr;
    }, 30s);
    if (!found_) return;
    seen_ = true;
    plain_ = GetDlgItem(found_, IDC_CMD_SET) != nullptr;
    PostMessageW(found_, WM_CLOSE, 0, 0);
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  DWORD thread_id_ = GetCurrentThreadId();
  std::wstring wanted_;
  HWND found_ = nullptr;
  bool seen_ = false, plain_ = false;
  std::thread thread_;
};

class DialogForms : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::ClearKernelSettings();
    install_ = std::make_unique<harness::TestInstall>();
    state_.quitWithLastForm = false;
    state_.programFolder = install_->folder();
    state_.db = std::make_unique<store::Database>(store::OpenStoreIn(install_->folder()));
    // Opened on behalf of a start of its own: there is a command to edit.
    state_.singleTaskDialog = true;
    mail_ = install_->AddCommand("read mail", 0, "c:\\mail.exe");
    docs_ = install_->AddCommand("open docs", 1, "c:\\docs");
    state_.currentCommandId = static_cast<int32_t>(mail_);
  }
  void TearDown() override {
    shortcut_.reset();
    schedule_.reset();
    Pump();
    state_.db.reset();
    install_.reset();
    kerneltest::ClearKernelSettings();
  }

  void CopyClip() {
    install_->Copy(L"keyboard.avi");
  }

  ShortcutForm& OpenShortcut(ShortcutForm::Kind kind) {
    shortcut_ = std::make_unique<ShortcutForm>(state_, nullptr, kind);
    EXPECT_TRUE(shortcut_->Create());
    shortcut_->Load();
    EXPECT_TRUE(PumpUntil([&] { return shortcut_->phase() == ShortcutForm::Phase::Keyboard; }, 20s));
    return *shortcut_;
  }
  std::wstring Label() { return TextOf(shortcut_->controls().lblComando); }
  // Keys as the keyboard sends them, to the form's control `to`.
  void Type(HWND to, const std::string& keys) {
    for (char c : keys) {
      const WORD vk = c == '\r' ? VK_RETURN : c == '\b' ? VK_BACK : c == 27 ? VK_ESCAPE : prompttest::KeyFor(c);
      prompttest::PostKey(to, vk);
    }
    Pump();
  }
  std::optional<std::string> ShortcutOf(int64_t id) {
    return install_->db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id);
  }
  void SetShortcut(int64_t id, const char* value) {
    install_->db().Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", value, id);
  }

  kernel::FrmSchedule& OpenSchedule() {
    schedule_ = std::make_unique<kernel::FrmSchedule>(state_, nullptr);
    EXPECT_TRUE(schedule_->Create());
    schedule_->Load();
    PumpUntil([&] { return IsWindowVisible(schedule_->hwnd()) != FALSE; });
    return *schedule_;
  }
  static int Selected(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0)); }
  static std::wstring SelectedText(HWND list) {
    const int i = Selected(list);
    if (i < 0) return L"(none)";
    wchar_t text[16] = {};
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  static void Choose(HWND list, int entry) { SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(entry), 0); }
  static void ChooseDay(HWND calendar, const store::DateTime& d) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.year);
    st.wMonth = static_cast<WORD>(d.month);
    st.wDay = static_cast<WORD>(d.day);
    MonthCal_SetCurSel(calendar, &st);
  }
  static void Click(HWND button) {
    SendMessageW(GetParent(GetParent(button)), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    Pump();
  }
  struct Schedule {
    std::optional<std::string> firstdate, lastdate;
    std::optional<int64_t> interval;
  };
  Schedule ScheduleOf(int64_t id) {
    auto s = install_->db().Prepare("SELECT firstdate, lastdate, interval FROM Commands WHERE IdCommand = ?");
    s.Bind(id);
    if (!s.Step()) return {};
    return Schedule{s.OptText(0), s.OptText(1), s.OptInt64(2)};
  }
  static store::DateTime Now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, 0};
  }

  std::unique_ptr<harness::TestInstall> install_;
  kernel::ModStructs state_;
  std::unique_ptr<ShortcutForm> shortcut_;
  std::unique_ptr<kernel::FrmSchedule> schedule_;
  int64_t mail_ = 0, docs_ = 0;
};

}  // namespace

// --- The shortcut dialogs ------------------------------------------------------------

TEST_F(DialogForms, ThePlainFormTakesTypedKeysAndStoresThem) {
  auto& form = OpenShortcut(ShortcutForm::Kind::Plain);
  HWND w = form.hwnd();
  EXPECT_EQ(TextOf(w), L"Editing shortcut for \"read mail\"");
  EXPECT_EQ(Label(), L"<Ctrl-Shift >");
  EXPECT_EQ(TextOf(form.controls().cmdSet), L"S e t");
  // The keys reach the form before the button that has the focus.
  SetFocus(form.controls().cmdSet);
  Type(form.controls().cmdSet, "ab1");
  EXPECT_EQ(Label(), L"<Ctrl-Shift AB1>");
  Type(form.controls().cmdSet, " -");
  EXPECT_EQ(Label(), L"<Ctrl-Shift AB1>") << "other characters are ignored";
  Type(w, "\b9");
  EXPECT_EQ(Label(), L"<Ctrl-Shift AB9>");
  EXPECT_TRUE(IsWindow(w)) << "the space did not press the button";
  EXPECT_EQ(ShortcutOf(mail_), std::nullopt);
  Type(w, "\r");
  EXPECT_FALSE(IsWindow(w)) << "Enter saves and closes";
  EXPECT_EQ(ShortcutOf(mail_), "AB9");

  // "S e t" saves too; Esc closes without writing.
  auto& again = OpenShortcut(ShortcutForm::Kind::Plain);
  EXPECT_EQ(Label(), L"<Ctrl-Shift AB9>") << "the stored shortcut is loaded";
  EXPECT_EQ(again.entry().count(), 3);
  Type(again.hwnd(), "\b\bz");
  SendMessageW(again.controls().cmdSet, BM_CLICK, 0, 0);
  Pump();
  EXPECT_FALSE(IsWindow(again.hwnd()));
  EXPECT_EQ(ShortcutOf(mail_), "AZ");
  auto& third = OpenShortcut(ShortcutForm::Kind::Plain);
  Type(third.hwnd(), "qq\x1b");
  EXPECT_FALSE(IsWindow(third.hwnd()));
  EXPECT_EQ(ShortcutOf(mail_), "AZ");
}

TEST_F(DialogForms, AnEmptyEntryStoresNullAndFifteenCharactersAreTheMost) {
  SetShortcut(mail_, "K2");
  auto& form = OpenShortcut(ShortcutForm::Kind::Plain);
  EXPECT_EQ(Label(), L"<Ctrl-Shift K2>");
  Type(form.hwnd(), "\b\b");
  EXPECT_EQ(Label(), L"<Ctrl-Shift >");
  Type(form.hwnd(), "\r");
  EXPECT_FALSE(IsWindow(form.hwnd()));
  EXPECT_EQ(ShortcutOf(mail_), std::nullopt);

  auto& full = OpenShortcut(ShortcutForm::Kind::Plain);
  Type(full.hwnd(), "abcdefghij12345xy9");
  EXPECT_EQ(Label(), L"<Ctrl-Shift ABCDEFGHIJ12345>") << "the sixteenth character is ignored";
  Type(full.hwnd(), "\b");
  EXPECT_EQ(Label(), L"<Ctrl-Shift ABCDEFGHIJ1234>");
  Type(full.hwnd(), "6\r");
  EXPECT_EQ(ShortcutOf(mail_), "ABCDEFGHIJ12346") << "Enter still saves at 15";

  // A batch edit stored more than 15: it shows as 15, and Backspace acts.
  install_->db().Run("UPDATE Commands SET shortcut = 'ABCDEFGHIJKLMNOPQRST' WHERE IdCommand = ?", mail_);
  auto& longer = OpenShortcut(ShortcutForm::Kind::Plain);
  EXPECT_EQ(Label(), L"<Ctrl-Shift ABCDEFGHIJKLMNO>");
  Type(longer.hwnd(), "\b");
  EXPECT_EQ(Label(), L"<Ctrl-Shift ABCDEFGHIJKLMN>");
  Type(longer.hwnd(), "\x1b");
  EXPECT_EQ(ShortcutOf(mail_), "ABCDEFGHIJKLMNOPQRST") << "Esc wrote nothing";
}

TEST_F(DialogForms, TakingAnothersShortcutAsksAndNoKeepsTheDialogOpen) {
  SetShortcut(docs_, "K2");
  auto& form = OpenShortcut(ShortcutForm::Kind::Plain);
  HWND w = form.hwnd();
  Type(w, "k2");
  {
    Boxes no({{IDNO, L""}});
    Type(w, "\r");
    EXPECT_EQ(no.Text(), L"This shortcut is already used by the command 'open docs'. Overwrite ?");
  }
  Pump();
  EXPECT_TRUE(IsWindow(w)) << "No keeps the dialog open";
  EXPECT_EQ(Label(), L"<Ctrl-Shift K2>") << "with the entry as it was";
  EXPECT_EQ(ShortcutOf(docs_), "K2");
  EXPECT_EQ(ShortcutOf(mail_), std::nullopt);
  {
    Boxes yes({{IDYES, L""}});
    Type(w, "\r");
    EXPECT_EQ(yes.Text(), L"This shortcut is already used by the command 'open docs'. Overwrite ?");
  }
  Pump();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(ShortcutOf(docs_), std::nullopt);
  EXPECT_EQ(ShortcutOf(mail_), "K2");

  // Its own shortcut again: nothing is written, and it closes.
  install_->db().Exec(
      "CREATE TABLE Writes (n INTEGER); INSERT INTO Writes VALUES (0);"
      "CREATE TRIGGER CountWrites AFTER UPDATE OF shortcut ON Commands BEGIN UPDATE Writes SET n = n + 1; END;");
  auto& own = OpenShortcut(ShortcutForm::Kind::Plain);
  Type(own.hwnd(), "\r");
  EXPECT_FALSE(IsWindow(own.hwnd()));
  EXPECT_EQ(install_->db().QueryInt("SELECT n FROM Writes"), 0);
}

TEST_F(DialogForms, ARefusalOfTheStoreOrACommandGoneIsSaid) {
  // Another program takes K2 for docs just before this write: a trigger of
  // the form's own connection stands in for it.
  state_.db->Exec("CREATE TEMP TRIGGER Meanwhile BEFORE UPDATE OF shortcut ON main.Commands WHEN NEW.shortcut = 'K2' "
                  "BEGIN UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = " + std::to_string(docs_) + "; END;");
  auto& form = OpenShortcut(ShortcutForm::Kind::Plain);
  Type(form.hwnd(), "k2");
  {
    Boxes ok;
    Type(form.hwnd(), "\r");
    EXPECT_EQ(ok.Text(), L"Already used value or invalid character(s)");
  }
  Pump();
  EXPECT_TRUE(IsWindow(form.hwnd())) << "the dialog stays open";
  EXPECT_EQ(Label(), L"<Ctrl-Shift K2>");
  EXPECT_EQ(ShortcutOf(mail_), std::nullopt);
  state_.db->Exec("DROP TRIGGER temp.Meanwhile");

  install_->db().Run("DELETE FROM Commands WHERE IdCommand = ?", mail_);  // as another program would
  {
    Boxes ok;
    Type(form.hwnd(), "\r");
    EXPECT_EQ(ok.Text(), L"Command does not exist");
  }
  Pump();
  EXPECT_FALSE(IsWindow(form.hwnd()));
  EXPECT_EQ(install_->db().QueryInt("SELECT count(*) FROM Commands WHERE shortcut = 'K2'"), 0);
}

TEST_F(DialogForms, TheAnimatedFormPlaysItsIntroThenKeysAndClicksFlash) {
  ASSERT_NO_FATAL_FAILURE(CopyClip());
  shortcut_ = std::make_unique<ShortcutForm>(state_, nullptr, ShortcutForm::Kind::Animated);
  ASSERT_TRUE(shortcut_->Create());
  shortcut_->Load();
  auto& form = *shortcut_;
  EXPECT_EQ(form.phase(), ShortcutForm::Phase::Intro);
  EXPECT_TRUE(IsWindowVisible(form.controls().mp));
  EXPECT_EQ(TextOf(form.hwnd()), L"Orvane Keyboard Shortcut Registration") << "the command loads when the intro ends";
  Type(form.hwnd(), "q");
  EXPECT_TRUE(PumpUntil([&] { return form.phase() == ShortcutForm::Phase::Keyboard; }, 10s));
  EXPECT_FALSE(IsWindowVisible(form.controls().mp));
  EXPECT_EQ(TextOf(form.hwnd()), L"Editing shortcut for \"read mail\"");
  EXPECT_EQ(Label(), L"<Ctrl-Shift >") << "keys act only after the intro";

  // The picture takes the whole client area at the window's DPI.
  const UINT dpi = common::DpiOf(form.hwnd());
  RECT client;
  GetClientRect(form.controls().Picture1, &client);
  EXPECT_EQ(client.right, common::TwipsToPixels(kernel::art::kPictureWidth, dpi));
  EXPECT_EQ(client.bottom, common::TwipsToPixels(kernel::art::kPictureHeight, dpi));

  Type(form.hwnd(), "a7");
  EXPECT_EQ(Label(), L"<Ctrl-Shift A7>");
  // Clicks, in twips converted with the window's DPI.
  HWND picture = form.controls().Picture1;
  auto click = [&](int xTwips, int yTwips) {
    SendMessageW(picture, WM_LBUTTONUP, 0,
                 MAKELPARAM(common::TwipsToPixels(xTwips, dpi), common::TwipsToPixels(yTwips, dpi)));
    Pump();
  };
  const auto keys = kernel::KeyTable();
  const kernel::KeyArea& t = keys[14];  // T
  click(t.left + t.width / 2, t.top + t.height / 2);
  EXPECT_EQ(Label(), L"<Ctrl-Shift A7T>");
  click(t.left + t.width + 45, t.top + t.height / 2);  // between T and Y
  EXPECT_EQ(Label(), L"<Ctrl-Shift A7T>") << "a click between keys does nothing";
  const kernel::KeyArea& y = keys[15];
  click(y.left, y.top);  // exactly on the corner
  EXPECT_EQ(Label(), L"<Ctrl-Shift A7TY>") << "the edge counts as the key";
  SendMessageW(picture, WM_RBUTTONUP, 0,
               MAKELPARAM(common::TwipsToPixels(keys[kernel::kBackspaceKey].left + 60, dpi),
                          common::TwipsToPixels(keys[kernel::kBackspaceKey].top + 60, dpi)));
  Pump();
  EXPECT_EQ(Label(), L"<Ctrl-Shift A7T>") << "any button, Backspace";

  // A flashing key is drawn pressed: tinted blue over its face.
  const kernel::KeyArea& k = keys[27];  // K
  const POINT at{common::TwipsToPixels(k.left + 90, dpi), common::TwipsToPixels(k.top + 60, dpi)};
  auto pixel = [&] {
    common::WindowDC dc(picture);
    return GetPixel(dc.get(), at.x, at.y);
  };
  const COLORREF idle = pixel();
  form.picture().ShowPressed(27);
  const COLORREF pressed = pixel();
  form.picture().ShowPressed(-1);
  EXPECT_GT(GetRValue(idle), 200);
  EXPECT_LT(GetRValue(pressed), GetRValue(idle) - 40) << std::hex << idle << " " << pressed;
  EXPECT_GE(GetBValue(pressed), GetBValue(idle) - 10);
  EXPECT_EQ(pixel(), idle);

  click(keys[kernel::kEnterKey].left + 100, keys[kernel::kEnterKey].top + 100);
  EXPECT_FALSE(IsWindow(form.hwnd())) << "the picture's Enter saves";
  EXPECT_EQ(ShortcutOf(mail_), "A7T");
}

TEST_F(DialogForms, WhenTheIntroCannotPlayThePlainFormOpens) {
  state_.keyboardAnimationOn = true;
  // No clip, a clip that is no video, and one whose frames last a minute.
  struct Case {
    const char* what;
    std::function<void()> prepare;
  } cases[] = {
      {"no keyboard.avi", [] {}},
      {"not a video",
       [&] {
         HANDLE f = CreateFileW(install_->Path(L"keyboard.avi").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                nullptr);
         DWORD n = 0;
         WriteFile(f, "RIFF-not-a-clip", 15, &n, nullptr);
         CloseHandle(f);
       }},
      {"no end in time",
       [&] {
         ASSERT_NO_FATAL_FAILURE(CopyClip());
         // dwMicroSecPerFrame of the main header: 60 s a frame.
         HANDLE f = CreateFileW(install_->Path(L"keyboard.avi").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
         char head[64] = {};
         DWORD n = 0;
         ReadFile(f, head, sizeof head, &n, nullptr);
         const std::string text(head, n);
         const size_t avih = text.find("avih");
         ASSERT_NE(avih, std::string::npos);
         const DWORD minute = 60000000;
         SetFilePointer(f, static_cast<LONG>(avih + 8), nullptr, FILE_BEGIN);
         WriteFile(f, &minute, sizeof minute, &n, nullptr);
         CloseHandle(f);
       }},
  };
  for (const auto& c : cases) {
    DeleteFileW(install_->Path(L"keyboard.avi").c_str());
    c.prepare();
    const auto started = std::chrono::steady_clock::now();
    FormWatcher watcher(L"Editing shortcut for \"read mail\"");
    kernel::ShowShortcutDialog(state_, nullptr);
    EXPECT_TRUE(watcher.seen()) << c.what;
    EXPECT_TRUE(watcher.plain()) << c.what << ": the plain form opened instead";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s) << c.what << ": the dialog did not hang in its intro";
  }
  // With the clip, the animated form itself.
  DeleteFileW(install_->Path(L"keyboard.avi").c_str());
  ASSERT_NO_FATAL_FAILURE(CopyClip());
  FormWatcher watcher(L"Editing shortcut for \"read mail\"");
  kernel::ShowShortcutDialog(state_, nullptr);
  EXPECT_TRUE(watcher.seen());
  EXPECT_FALSE(watcher.plain());
  state_.keyboardAnimationOn = false;
  FormWatcher plain(L"Editing shortcut for \"read mail\"");
  kernel::ShowShortcutDialog(state_, nullptr);
  EXPECT_TRUE(plain.plain());
}

// --- The schedule editor ---------------------------------------------------------------

TEST_F(DialogForms, TheScheduleEditorShowsTheStoredScheduleInItsLists) {
  install_->db().Run("UPDATE Commands SET firstdate = '2031-02-03 07:05:00', interval = 90 WHERE IdCommand = ?", mail_);
  auto& form = OpenSchedule();
  const auto& c = form.controls();
  EXPECT_EQ(TextOf(form.hwnd()), L"Editing scheduled time for \"read mail\"");
  wchar_t cls[64] = {};
  GetClassNameW(form.hwnd(), cls, 64);
  EXPECT_STREQ(cls, L"ThunderRT6FormDC");
  // The seven lists, two digits each.
  struct List {
    HWND list;
    int count;
    const wchar_t* last;
  } lists[] = {{c.ListHour, 24, L"23"},         {c.ListMinute, 60, L"59"},     {c.ListIntervalHour, 24, L"23"},
               {c.ListIntervalMinute, 60, L"59"}, {c.ListTotalDay, 31, L"30"}, {c.ListTotalHour, 24, L"23"},
               {c.ListTotalMinute, 60, L"59"}};
  for (const auto& l : lists) {
    EXPECT_EQ(SendMessageW(l.list, LB_GETCOUNT, 0, 0), l.count);
    wchar_t first[8] = {}, last[8] = {};
    SendMessageW(l.list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    SendMessageW(l.list, LB_GETTEXT, static_cast<WPARAM>(l.count - 1), reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(first, L"00");
    EXPECT_STREQ(last, l.last);
  }
  SYSTEMTIME day{};
  MonthCal_GetCurSel(c.cldrDataInicial, &day);
  EXPECT_EQ(day.wYear * 10000 + day.wMonth * 100 + day.wDay, 20310203);
  EXPECT_EQ(SelectedText(c.ListHour), L"07");
  EXPECT_EQ(SelectedText(c.ListMinute), L"05");
  // 90 minutes without a limit: the advanced part, "00", "01", "30", "Indefenetly".
  EXPECT_TRUE(form.advancedShown());
  EXPECT_TRUE(IsWindowVisible(c.cldrDataFinal));
  EXPECT_EQ(SelectedText(c.ListTotalDay), L"00");
  EXPECT_EQ(SelectedText(c.ListTotalHour), L"01");
  EXPECT_EQ(SelectedText(c.ListTotalMinute), L"30");
  EXPECT_EQ(SendMessageW(c.chkForever, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(c.ListIntervalHour));
  EXPECT_FALSE(IsWindowEnabled(c.ListIntervalMinute));
  EXPECT_TRUE(IsWindowEnabled(c.cldrDataFinal)) << "the limit calendar stays enabled";
  EXPECT_EQ(SelectedText(c.ListIntervalHour), L"(none)");
  // The tool tips of the lists.
  struct Tip {
    HWND list;
    const wchar_t* text;
  } tips[] = {{c.ListHour, L"Select an hour before registering"},
              {c.ListTotalMinute, L"Select a minute before registering"},
              {c.ListTotalDay, L"Select a dayr before registering"}};
  for (const auto& t : tips) {
    wchar_t text[80] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = form.hwnd();
    info.uId = reinterpret_cast<UINT_PTR>(t.list);
    info.lpszText = text;
    SendMessageW(c.toolTips, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, t.text);
  }
}

TEST_F(DialogForms, TheScheduleEditorsLayoutsAndIndefenetly) {
  auto& form = OpenSchedule();
  const auto& c = form.controls();
  const UINT dpi = common::DpiOf(form.hwnd());
  auto heightOf = [](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return r.bottom - r.top;
  };
  auto topInFrame = [&](HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    POINT p{r.left, r.top};
    ScreenToClient(c.Frame1, &p);
    return p.y;
  };
  // A command without a schedule: today, nothing selected, the small layout.
  SYSTEMTIME now{}, day{};
  GetLocalTime(&now);
  MonthCal_GetCurSel(c.cldrDataInicial, &day);
  EXPECT_EQ(day.wYear * 10000 + day.wMonth * 100 + day.wDay, now.wYear * 10000 + now.wMonth * 100 + now.wDay);
  for (HWND list : {c.ListHour, c.ListMinute, c.ListTotalDay, c.ListTotalHour, c.ListTotalMinute})
    EXPECT_EQ(Selected(list), -1);
  EXPECT_FALSE(form.advancedShown());
  struct Layout {
    bool shown;
    int frame, buttons;
  } layouts[] = {{false, 3465, 2940}, {true, 7100, 6600}, {false, 3465, 2940}};
  for (const auto& l : layouts) {
    if (form.advancedShown() != l.shown) Click(c.cmdAdvanced);
    EXPECT_EQ(IsWindowVisible(c.cldrDataFinal) != FALSE, l.shown);
    EXPECT_EQ(IsWindowVisible(c.ListTotalDay) != FALSE, l.shown);
    EXPECT_EQ(IsWindowVisible(c.chkForever) != FALSE, l.shown);
    EXPECT_EQ(heightOf(c.Frame1), common::TwipsToPixels(l.frame, dpi)) << l.shown;
    RECT client;
    GetClientRect(form.hwnd(), &client);
    EXPECT_EQ(client.bottom, common::TwipsToPixels(l.frame, dpi)) << l.shown;
    for (HWND b : {c.cmdOk, c.cmdCancel, c.cmdRemove})
      EXPECT_EQ(topInFrame(b), common::TwipsToPixels(l.buttons, dpi)) << l.shown;
  }

  // "Indefenetly" follows its own state, whatever the lists were left as.
  Click(c.cmdAdvanced);
  EXPECT_TRUE(IsWindowEnabled(c.ListIntervalHour));
  EnableWindow(c.ListIntervalHour, FALSE);  // out of step, as a toggle would leave it
  SendMessageW(c.chkForever, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(SendMessageW(c.chkForever, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_FALSE(IsWindowEnabled(c.ListIntervalHour));
  EXPECT_FALSE(IsWindowEnabled(c.ListIntervalMinute));
  EnableWindow(c.ListIntervalMinute, TRUE);
  SendMessageW(c.chkForever, BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(SendMessageW(c.chkForever, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(IsWindowEnabled(c.ListIntervalHour));
  EXPECT_TRUE(IsWindowEnabled(c.ListIntervalMinute));

  // The themed background follows the theme switch.
  EXPECT_FALSE(IsWindowVisible(c.flash));
  schedule_.reset();
  state_.themeOn = true;
  auto& themed = OpenSchedule();
  EXPECT_TRUE(IsWindowVisible(themed.controls().flash));
}

TEST_F(DialogForms, RegisterChecksThenWritesTheThreeColumns) {
  auto& form = OpenSchedule();
  const auto& c = form.controls();
  HWND w = form.hwnd();
  const store::DateTime later = Now().AddMinutes(2 * 1440 + 75);  // two days on, whole minutes
  auto registerSays = [&](const wchar_t* message) {
    Boxes ok;
    Click(c.cmdOk);
    EXPECT_EQ(ok.Text(), message);
    EXPECT_TRUE(IsWindow(w)) << "the entries stay for another try";
  };
  registerSays(L"Hour and (or) minute of first execution have not been selected");
  Choose(c.ListHour, 0);
  Choose(c.ListMinute, 0);
  ChooseDay(c.cldrDataInicial, Now().AddMinutes(-1440));
  registerSays(L"Invalid date and time of first execution");
  ChooseDay(c.cldrDataInicial, later);
  Choose(c.ListHour, later.hour);
  Choose(c.ListMinute, later.minute);
  Click(c.cmdAdvanced);
  registerSays(L"Hour and (or) minute of final execution have not been selected");
  ChooseDay(c.cldrDataFinal, later);
  Choose(c.ListIntervalHour, later.hour);
  Choose(c.ListIntervalMinute, later.minute);
  registerSays(L"Day and (or) hour and (or) minute of interval have not been selected");
  Choose(c.ListTotalDay, 0);
  Choose(c.ListTotalHour, 0);
  Choose(c.ListTotalMinute, 30);
  registerSays(L"Interval exceeds limit date and time of execution");
  const store::DateTime before = later.AddMinutes(-1);
  Choose(c.ListIntervalHour, before.hour);
  Choose(c.ListIntervalMinute, before.minute);
  ChooseDay(c.cldrDataFinal, before);
  registerSays(L"Invalid range of dates");
  EXPECT_EQ(ScheduleOf(mail_).firstdate, std::nullopt) << "nothing written yet";

  const store::DateTime limit = later.AddMinutes(3 * 1440);
  ChooseDay(c.cldrDataFinal, limit);
  Choose(c.ListIntervalHour, limit.hour);
  Choose(c.ListIntervalMinute, limit.minute);
  Choose(c.ListTotalDay, 1);
  Choose(c.ListTotalHour, 2);
  Choose(c.ListTotalMinute, 3);
  Click(c.cmdOk);
  EXPECT_FALSE(IsWindow(w));
  Schedule s = ScheduleOf(mail_);
  EXPECT_EQ(s.firstdate, later.Text());
  EXPECT_EQ(s.lastdate, limit.Text());
  EXPECT_EQ(s.interval, 1440 + 120 + 3);

  // Loaded again and registered with the advanced part hidden: no limit, no repetition.
  auto& again = OpenSchedule();
  EXPECT_TRUE(again.advancedShown());
  EXPECT_EQ(SelectedText(again.controls().ListTotalMinute), L"03");
  Click(again.controls().cmdAdvanced);
  Click(again.controls().cmdOk);
  s = ScheduleOf(mail_);
  EXPECT_EQ(s.firstdate, later.Text());
  EXPECT_EQ(s.lastdate, std::nullopt);
  EXPECT_EQ(s.interval, 0);

  // Remove writes three NULLs, whatever the lists show.
  auto& third = OpenSchedule();
  Click(third.controls().cmdRemove);
  s = ScheduleOf(mail_);
  EXPECT_EQ(s.firstdate, std::nullopt);
  EXPECT_EQ(s.lastdate, std::nullopt);
  EXPECT_EQ(s.interval, std::nullopt);
  EXPECT_EQ(ScheduleOf(docs_).firstdate, std::nullopt);
}

TEST_F(DialogForms, EscCancelsAndACommandGoneIsSaid) {
  install_->db().Run("UPDATE Commands SET firstdate = '2031-02-03 07:05:00', interval = 0 WHERE IdCommand = ?", mail_);
  auto& form = OpenSchedule();
  Choose(form.controls().ListHour, 9);
  Type(form.controls().ListHour, "\x1b");  // the list has the key, the form takes it
  EXPECT_FALSE(IsWindow(form.hwnd()));
  EXPECT_EQ(ScheduleOf(mail_).firstdate, "2031-02-03 07:05:00");

  for (int button : {IDC_SCHEDULE_OK, IDC_SCHEDULE_REMOVE}) {
    auto& open = OpenSchedule();
    install_->db().Run("DELETE FROM Commands WHERE IdCommand = ?", mail_);  // as another program would
    {
      Boxes ok;
      Click(GetDlgItem(open.controls().Frame1, button));
      EXPECT_EQ(ok.Text(), L"Command does not exist") << button;
    }
    Pump();
    EXPECT_FALSE(IsWindow(open.hwnd())) << button;
    mail_ = install_->AddCommand("read mail", 0, "c:\\mail.exe");
    install_->db().Run("UPDATE Commands SET firstdate = '2031-02-03 07:05:00', interval = 0 WHERE IdCommand = ?", mail_);
    state_.currentCommandId = static_cast<int32_t>(mail_);
  }
  EXPECT_EQ(install_->db().QueryInt("SELECT count(*) FROM Commands"), 2);
}

TEST_F(DialogForms, StoredValuesTheListsCannotShowLeaveThemUnselected) {
  // Dates that an earlier version let in as they were typed.
  install_->db().Exec("DROP TRIGGER CommandsFirstdateUpdate; DROP TRIGGER CommandsLastdateUpdate;");
  install_->db().Run("UPDATE Commands SET firstdate = 'next tuesday', lastdate = '2031/2/3 7:05', interval = 50000 "
                     "WHERE IdCommand = ?", mail_);
  auto& form = OpenSchedule();
  const auto& c = form.controls();
  EXPECT_EQ(TextOf(form.hwnd()), L"Editing scheduled time for \"read mail\"") << "the load goes on";
  for (HWND list : {c.ListHour, c.ListMinute, c.ListIntervalHour, c.ListIntervalMinute, c.ListTotalDay,
                    c.ListTotalHour, c.ListTotalMinute})
    EXPECT_EQ(Selected(list), -1);
  EXPECT_TRUE(form.advancedShown()) << "an interval above 0";
  EXPECT_EQ(SendMessageW(c.chkForever, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a limit is there, unreadable";
  EXPECT_TRUE(IsWindowEnabled(c.ListIntervalHour));

  schedule_.reset();
  install_->db().Run("UPDATE Commands SET firstdate = '2031-02-03 07:05:00', lastdate = NULL, interval = -5 "
                     "WHERE IdCommand = ?", mail_);
  auto& negative = OpenSchedule();
  EXPECT_EQ(SelectedText(negative.controls().ListHour), L"07");
  EXPECT_FALSE(negative.advancedShown());
  EXPECT_EQ(Selected(negative.controls().ListTotalMinute), -1);
}

TEST_F(DialogForms, AModelessEditorOfAStartOfItsOwnEndsKernelWithIt) {
  state_.singleTaskDialog = false;
  state_.startedWithCommandLine = true;
  state_.commandLine = "Schedule-" + std::to_string(mail_);
  kernel::ShowScheduleEditor(state_, nullptr, false);
  HWND form = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    return (form = FindWindowW(L"ThunderRT6FormDC", L"Editing scheduled time for \"read mail\"")) != nullptr;
  }));
  EXPECT_EQ(state_.openForms, 1);
  EXPECT_EQ(GetWindow(form, GW_OWNER), nullptr) << "a window of its own on the taskbar";
  EXPECT_EQ(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "not left topmost";
  for (WPARAM which : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}})
    EXPECT_TRUE(kerneltest::IsKernelIcon(reinterpret_cast<HICON>(SendMessageW(form, WM_GETICON, which, 0))))
        << "Kernel's icon on its taskbar button, size " << which;
  EXPECT_EQ(GetForegroundWindow(), form);
  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(form); }));
  EXPECT_EQ(state_.openForms, 0);
  EXPECT_EQ(state_.db, nullptr) << "the store is closed with it";
}

TEST_F(DialogForms, TheResourceWizardShowsKernelsIconOnItsTaskbarButton) {
  state_.commandLine = "c:\\tools\\edit.exe";
  kernel::DlgWizard wizard(state_);
  ASSERT_TRUE(wizard.Create());
  wizard.Load();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(wizard.hwnd()) != FALSE; }));
  EXPECT_EQ(GetWindow(wizard.hwnd(), GW_OWNER), nullptr) << "a window of its own on the taskbar";
  for (WPARAM which : {WPARAM{ICON_BIG}, WPARAM{ICON_SMALL}})
    EXPECT_TRUE(kerneltest::IsKernelIcon(reinterpret_cast<HICON>(SendMessageW(wizard.hwnd(), WM_GETICON, which, 0))))
        << "size " << which;
}
