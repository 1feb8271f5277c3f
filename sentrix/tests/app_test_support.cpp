#include "sentrix/tests/app_test_support.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/harness/wine_harness.h"

namespace apptest {

sentrix::StoreResult FakeStore::ExistsCommand(const std::string& shortcut, std::string& ids) {
  std::lock_guard<std::mutex> lock(lock_);
  lookups_.push_back(shortcut);
  ids.clear();
  return sentrix::StoreResult::kNone;
}

std::vector<std::string> FakeStore::Lookups() const {
  std::lock_guard<std::mutex> lock(lock_);
  return lookups_;
}

FakeProcess::FakeProcess(const std::wstring& folder)
    : paths(sentrix::ModulePaths::FromProgramPath(folder + L"sentrix.exe")), keyHelp(ExpectedKeyHelp()) {}

void FakeProcess::SaveOptions() {
  saved = options;
  Note("save options");
}

std::vector<std::string> FakeProcess::Calls() const {
  std::lock_guard<std::mutex> lock(lock_);
  return calls_;
}

void FakeProcess::Note(const std::string& call) {
  std::lock_guard<std::mutex> lock(lock_);
  calls_.push_back(call);
}

sentrix::KeyHelpTexts ExpectedKeyHelp() {
  return {"<Ctr+Shift+Insert> launches the Orvane Wizard for the focused Window",
          "<Ctr+Shift+Numpad Divide (/)> launches the Maintenance module",
          "<Ctr+Shift+Numpad Multiply (*)> launches the Prospects module",
          "<Ctr+Shift+Numpad Plus (+)> launches the Orvane Prompt",
          "<Ctr+Shift+Numpad Minus (-)> launches the Kernel module"};
}

std::vector<MenuEntry> ReadMenu(HMENU menu) {
  std::vector<MenuEntry> entries;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[512] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = 511;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    MenuEntry entry;
    entry.caption = text;
    entry.id = info.wID;
    entry.type = info.fType;
    entry.state = info.fState;
    entry.popup = info.hSubMenu != nullptr;
    if (info.hSubMenu) entry.items = ReadMenu(info.hSubMenu);
    entries.push_back(std::move(entry));
  }
  return entries;
}

const MenuEntry* FindEntry(const std::vector<MenuEntry>& menu, UINT id) {
  for (const MenuEntry& entry : menu) {
    if (!entry.popup && !entry.separator() && entry.id == id) return &entry;
    if (const MenuEntry* inner = FindEntry(entry.items, id)) return inner;
  }
  return nullptr;
}

void ServeWhile(const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread helper([&] {
    work();
    done = true;
  });
  bool quit = false;
  WPARAM quitCode = 0;
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  helper.join();
  // A quit seen here stays for the test to find.
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

void Serve(std::chrono::milliseconds duration) {
  ServeWhile([duration] { std::this_thread::sleep_for(duration); });
}

HWND WaitForOwnWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline) {
  HWND found = nullptr;
  // Visible: a dialog is found as soon as it exists, before its controls.
  harness::WaitFor(
      [&] {
        found = harness::FindProcessWindow(GetCurrentProcessId(), cls, title);
        return found && IsWindowVisible(found);
      },
      deadline);
  return found && IsWindowVisible(found) ? found : nullptr;
}

ProbeFolder::ProbeFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  static std::atomic<int> counter{0};
  folder_ = std::wstring(temp) + L"sentrix-app-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(counter++) + L"\\";
  CreateDirectoryW(folder_.c_str(), nullptr);
  CopyProbeAsPrograms(folder_);
}

ProbeFolder::~ProbeFolder() {
  std::error_code ec;
  for (int i = 0; i < 50; ++i) {
    std::filesystem::remove_all(std::filesystem::path(folder_), ec);
    if (!ec) break;
    Sleep(100);  // a probe that just ended may still hold its file
  }
}

void CopyProbeAsPrograms(const std::wstring& folder) {
  const std::wstring probe = harness::Probe::ProgramPath();
  for (const wchar_t* name : {L"QUILLFEN.EXE", L"kernel.exe", L"promptor.exe", L"maintenance.exe", L"prospects.exe"}) {
    const std::wstring to = folder + name;
    if (!CopyFileW(probe.c_str(), to.c_str(), FALSE))
      throw std::runtime_error("cannot copy the probe (error " + std::to_string(GetLastError()) + ")");
  }
}

}  // namespace apptest
