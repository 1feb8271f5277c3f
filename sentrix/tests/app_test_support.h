// Helpers for Sentrix's window tests under Wine: a stand-in for the
// process around the service window, the service window on it and the
// real sentrix.exe in a test install as fixtures, menus read into plain
// values, and a way to keep the test thread serving its windows while
// another thread looks at them (modal boxes run on the thread that owns
// the window).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/win32/window_base.h"
#include "sentrix/app/feedback_mailer.h"
#include "sentrix/app/service_process.h"
#include "sentrix/app/service_window.h"
#include "sentrix/tests/call_record.h"
#include "tests/harness/wine_harness.h"

namespace apptest {

using namespace std::chrono_literals;

class FakeProcess;

class FakeStore : public sentrix::StoreAccess {
 public:
  explicit FakeStore(FakeProcess& process) : process_(process) {}
  sentrix::StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) override;
  // Notes "gather" with the process's calls, so that its order shows.
  sentrix::StoreResult GatherScheduledCommands(std::string& ids) override;
  sentrix::StoreResult AddSpecialCommand(const std::string&, const std::string&, int32_t) override {
    return sentrix::StoreResult::kDone;
  }
  std::vector<std::string> Lookups() const;

 private:
  FakeProcess& process_;
  mutable std::mutex lock_;
  std::vector<std::string> lookups_;
};

// Records every call the window makes, in order.
class FakeProcess : public sentrix::ServiceProcess {
 public:
  explicit FakeProcess(const std::wstring& folder);

  const sentrix::ModulePaths& Paths() const override { return paths; }
  sentrix::SentrixOptions& Options() override { return options; }
  const sentrix::KeyHelpTexts& KeyHelp() const override { return keyHelp; }
  void PublishThemeState(bool on) override { Note(on ? "theme 1" : "theme 0"); }
  void PublishKeybAnim(bool on) override { Note(on ? "keybanim 1" : "keybanim 0"); }
  sentrix::StoreAccess& Store() override { return store; }
  bool StoreOpen() const override { return storeOpen; }
  uint32_t StoreOpenError() const override { return storeError; }
  // Notes "reopen"; each call takes the next of `reopenErrors` (0 opens the
  // store); once they run out the store stays as it is.
  bool ReopenStore() override;
  // Notes "adjust"; each call takes the next of `adjustResults` (true: the
  // schedules moved on); once they run out it succeeds.
  bool AdjustScheduledTimes() override;
  // Notes "list log <from>|<to>" and hands over to `listLog` (none: lists nothing).
  bool ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) override;
  // Answers `startMenuOfferDue` (and notes nothing, as most tests never offer).
  bool StartMenuOfferDue() override { return startMenuOfferDue; }
  void NoteStartMenuOffered() override {
    Note("offered");
    startMenuOfferDue = false;
  }
  sentrix::FeedbackMailer* Mailer() override { return mailer.get(); }
  void CloseDropEvent() override { Note("close drop event"); }
  // Notes "destroy mailer" ("... with a dialog open" while the log viewer or
  // the feedback window is there) and stops the mailer, if a test gave one.
  void DestroyMailer() override;
  void SaveOptions() override;
  // Notes "close store", or "close store with a dialog open" while the log
  // viewer or the feedback window of this process is still there.
  void CloseStore() override;
  void CloseInstanceMapping() override { Note("close mapping"); }

  std::vector<std::string> Calls() const { return calls_.Calls(); }
  void Note(const std::string& call) { calls_.Note(call); }

  sentrix::ModulePaths paths;
  sentrix::SentrixOptions options;
  sentrix::KeyHelpTexts keyHelp;
  FakeStore store{*this};
  bool storeOpen = true;
  uint32_t storeError = 0;
  std::vector<uint32_t> reopenErrors;
  std::vector<bool> adjustResults;
  bool startMenuOfferDue = false;
  std::function<bool(HWND, const std::string&, const std::string&, uint32_t&)> listLog;
  std::unique_ptr<sentrix::FeedbackMailer> mailer;
  sentrix::SentrixOptions saved;  // what SaveOptions last saw

 private:
  sentrixtest::CallRecord calls_;
};

// The program's key-help texts, as the string table holds them.
sentrix::KeyHelpTexts ExpectedKeyHelp();

struct MenuEntry {
  std::wstring caption;
  UINT id = 0;
  UINT type = 0;   // MFT_* flags
  UINT state = 0;  // MFS_* flags
  bool popup = false;
  std::vector<MenuEntry> items;
  bool separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool checked() const { return (state & MFS_CHECKED) != 0; }
};
std::vector<MenuEntry> ReadMenu(HMENU menu);
// The entry with command `id` anywhere in the tree, or null.
const MenuEntry* FindEntry(const std::vector<MenuEntry>& menu, UINT id);

// Sentrix's dialogs that a menu command opens: the command and the
// dialog's title.
struct MenuDialog {
  UINT id;
  const wchar_t* title;
};
std::vector<MenuDialog> MenuDialogs();

// Runs `work` on another thread while this thread dispatches its messages;
// returns when `work` has ended.
void ServeWhile(const std::function<void()>& work);

// A visible top-level window of that process by class and title, waited
// for; null when none showed in time.
HWND WaitForProcessWindow(DWORD processId, const wchar_t* cls, const wchar_t* title,
                          std::chrono::milliseconds deadline = 20s);
// The same, of this process.
HWND WaitForOwnWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline = 10s);

// A window's text, asked for with a deadline (it may be another thread's).
std::wstring TextOf(HWND window);
// Clicks a dialog's Cancel and waits for the dialog to go.
bool CancelDialog(HWND dialog, std::chrono::milliseconds deadline = 10s);
// The dialogs (#32770) titled `title` of the thread that owns `window`.
int CountThreadDialogs(HWND window, const wchar_t* title);

// A temporary folder holding copies of the probe under the names Sentrix
// starts; removed at the end.
class ProbeFolder {
 public:
  ProbeFolder();
  ~ProbeFolder();
  ProbeFolder(const ProbeFolder&) = delete;
  ProbeFolder& operator=(const ProbeFolder&) = delete;
  // With the trailing backslash.
  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring folder_;
};

// Copies probe.exe into `folder` as each program Sentrix starts.
void CopyProbeAsPrograms(const std::wstring& folder);

// The service window in this process on a FakeProcess whose programs are
// probes, with the Quick Tips kept away (hasRegSuccess on) unless a test
// turns them back on before Create.
class ServiceWindowFixture : public ::testing::Test {
 protected:
  ServiceWindowFixture();
  ~ServiceWindowFixture() override;

  // Registers the class, clears the recorded tray calls and creates the
  // window with the recording notifier; StartServices when asked.
  void Create(bool startServices = true);
  HWND hwnd() const { return window_->hwnd(); }
  // Posts command `id` and, once its dialog titled `title` shows, runs
  // `work` with it on another thread while this thread serves the modal
  // loop; `work` must end the dialog.
  void WithDialog(UINT id, const wchar_t* title, const std::function<void(HWND dialog)>& work);
  // Opens the dialog from `id`, asks for it again from `again` while it is
  // open and expects it to be the only one, then cancels it.
  void ExpectASecondRequestLeavesOne(UINT id, UINT again, const wchar_t* title);
  // Opens the dialog from `id` and sends the service window WM_DESTROY, as
  // Remover does, while it is open; true when the dialog went with it.
  bool ShutDownWithTheDialogOpen(UINT id, const wchar_t* title);

  ProbeFolder folder_;
  FakeProcess process_;
  std::unique_ptr<sentrix::ServiceWindow> window_;
};

// sentrix.exe's service window in another process, waited for.
HWND SentrixWindowOf(const harness::Process& run, std::chrono::milliseconds deadline = 20s);
// Ends a run of sentrix.exe as Remover does (WM_DESTROY sent to its
// window); true when the message was handled and the run ended in time,
// with its exit code.
bool EndAsRemoverDoes(const harness::Process& run, DWORD* exitCode = nullptr);

// The real sentrix.exe in a test install with Storelink.dll and
// tallybox.dll. Sentrix's options start empty but for hasRegSuccess (no
// Quick Tips in the way) and are removed at the end; the run is ended as
// Remover ends it.
class SentrixRunFixture : public ::testing::Test {
 protected:
  SentrixRunFixture();
  ~SentrixRunFixture() override;

  // Starts sentrix.exe with no arguments; its service window, or null.
  HWND StartSentrix();
  // Posts command `id` to the run's `window` and waits for its dialog
  // titled `title` to show; null when it did not.
  HWND OpenDialog(HWND window, UINT id, const wchar_t* title) const;
  // The run's message box "Orvane", once checked that `owner` owns it: its
  // text, and it is answered with `button`; "" when none came in time.
  std::wstring AnswerBox(HWND owner, std::chrono::milliseconds deadline = 30s, int button = IDOK) const;

  harness::TestInstall install_;
  harness::Process run_;
};

// The notification area as the user sees it, read back from the shell's own
// windows: each icon's tip from the tooltip the shell puts up while the
// cursor rests on the icon, the balloons from the balloon windows it shows.
std::vector<std::wstring> TrayTips();
// Polls TrayTips until one of them is `tip`.
bool WaitForTrayTip(const std::wstring& tip, std::chrono::milliseconds deadline = 20s);
// Texts of the balloons the shell shows now.
std::vector<std::wstring> TrayBalloons();
bool WaitForTrayBalloon(const std::wstring& text, std::chrono::milliseconds deadline = 20s);

// Shell_NotifyIconW calls, recorded and passed on to the shell, for the
// tray icon of the window under test.
struct TrayCall {
  DWORD message = 0;
  DWORD size = 0;  // the record's cbSize
  UINT flags = 0;
  std::wstring tip;
  std::wstring balloon;
  std::wstring balloonTitle;
  DWORD balloonFlags = 0;
  DWORD thread = 0;  // the thread that made the call
};
BOOL WINAPI RecordingNotify(DWORD message, PNOTIFYICONDATAW data);
std::vector<TrayCall> TrayCalls();
void ClearTrayCalls();

// Left Ctrl and left Shift held, `keys` (letters and digits) typed, then
// both let go; through SendInput, so the low-level hooks see it.
void TypeChord(const std::string& keys);

// A stand-in for the prompt: class "ThunderRT6FormDC", title "Orvane
// Prompt", always on top, visible over the middle of the screen.
class TopmostPrompt : public common::WindowBase {
 public:
  TopmostPrompt();
  TopmostPrompt(const TopmostPrompt&) = delete;
  TopmostPrompt& operator=(const TopmostPrompt&) = delete;

 private:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// True when `upper` lies above `lower` in the z-order of top-level windows.
bool Above(HWND upper, HWND lower);

// A picture read into memory: what `draw` draws into a bitmap of
// width x height that starts magenta (kNotDrawn) all over.
class Pixels {
 public:
  static constexpr COLORREF kNotDrawn = RGB(255, 0, 255);
  Pixels(int width, int height, const std::function<void(HDC)>& draw);
  COLORREF At(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels of `area` for which `test` holds.
  int Count(const RECT& area, const std::function<bool(COLORREF)>& test) const;
  // Pixels whose colour differs from `colour` by more than `tolerance` in a channel.
  int CountUnlike(COLORREF colour, int tolerance = 60) const;
  int CountLike(COLORREF colour, int tolerance = 16) const;
  bool operator==(const Pixels& other) const {
    return width_ == other.width_ && height_ == other.height_ && bits_ == other.bits_;
  }

 private:
  int width_, height_;
  std::vector<uint32_t> bits_;
};

// A rectangle of the screen read into memory; At is relative to it.
class ScreenPixels : public Pixels {
 public:
  explicit ScreenPixels(const RECT& screenRect);
};

}  // namespace apptest
