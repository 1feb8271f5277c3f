// Helpers for Sentrix's window tests under Wine: a stand-in for the
// process around the service window, menus read into plain values, and a
// way to keep the test thread serving its windows while another thread
// looks at them (modal boxes run on the thread that owns the window).
#pragma once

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
  void AdjustScheduledTimes() override { Note("adjust"); }
  // Notes "list log <from>|<to>" and hands over to `listLog` (none: lists nothing).
  bool ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) override;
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

  std::vector<std::string> Calls() const;
  void Note(const std::string& call);

  sentrix::ModulePaths paths;
  sentrix::SentrixOptions options;
  sentrix::KeyHelpTexts keyHelp;
  FakeStore store{*this};
  bool storeOpen = true;
  uint32_t storeError = 0;
  std::vector<uint32_t> reopenErrors;
  std::function<bool(HWND, const std::string&, const std::string&, uint32_t&)> listLog;
  std::unique_ptr<sentrix::FeedbackMailer> mailer;
  sentrix::SentrixOptions saved;  // what SaveOptions last saw

 private:
  mutable std::mutex lock_;
  std::vector<std::string> calls_;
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

// Runs `work` on another thread while this thread dispatches its messages;
// returns when `work` has ended.
void ServeWhile(const std::function<void()>& work);

// A visible top-level window of this process by class and title, waited for.
HWND WaitForOwnWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline = 10s);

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

// A rectangle of the screen read into memory.
class ScreenPixels {
 public:
  explicit ScreenPixels(const RECT& screenRect);
  COLORREF At(int x, int y) const;  // relative to the rectangle
  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels whose colour differs from `colour` by more than `tolerance` in a channel.
  int CountUnlike(COLORREF colour, int tolerance = 60) const;
  int CountLike(COLORREF colour, int tolerance = 16) const;

 private:
  int width_, height_;
  std::vector<uint32_t> bits_;
};

}  // namespace apptest
