// Helpers for Sentrix's window tests under Wine: a stand-in for the
// process around the service window, menus read into plain values, and a
// way to keep the test thread serving its windows while another thread
// looks at them (modal boxes run on the thread that owns the window).
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "sentrix/app/service_process.h"

namespace apptest {

using namespace std::chrono_literals;

class FakeStore : public sentrix::StoreAccess {
 public:
  sentrix::StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) override;
  sentrix::StoreResult GatherScheduledCommands(std::string& ids) override {
    ids.clear();
    return sentrix::StoreResult::kDone;
  }
  sentrix::StoreResult AddSpecialCommand(const std::string&, const std::string&, int32_t) override {
    return sentrix::StoreResult::kDone;
  }
  std::vector<std::string> Lookups() const;

 private:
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
  void AdjustScheduledTimes() override { Note("adjust"); }
  void CloseDropEvent() override { Note("close drop event"); }
  void DestroyMailer() override { Note("destroy mailer"); }
  void SaveOptions() override;
  void CloseStore() override { Note("close store"); }
  void CloseInstanceMapping() override { Note("close mapping"); }

  std::vector<std::string> Calls() const;
  void Note(const std::string& call);

  sentrix::ModulePaths paths;
  sentrix::SentrixOptions options;
  sentrix::KeyHelpTexts keyHelp;
  FakeStore store;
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
// Dispatches this thread's messages for `duration`.
void Serve(std::chrono::milliseconds duration);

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

}  // namespace apptest
