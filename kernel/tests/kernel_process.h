// The real kernel.exe of an install folder, driven through its windows as
// a user drives it: the end-to-end tests' helpers.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "common/win32/text.h"
#include "kernel/resource.h"
#include "kernel/tests/kernel_test_support.h"
#include "promptor/prompt/tests/window_keys.h"
#include "store/word_index.h"
#include "tests/harness/wine_harness.h"

namespace kerneltest {

using namespace std::chrono_literals;
using harness::Probe;
using harness::TestInstall;
using harness::WaitFor;

inline constexpr const wchar_t* kForm = L"ThunderRT6FormDC";
inline const std::wstring kTwelve(12, L' ');

using Labels = std::vector<std::wstring>;

inline int64_t AddProbeCommand(TestInstall& install, const std::string& text, const std::string& parameter = "") {
  const int64_t id = install.AddCommand(text, 0, common::Narrow(Probe::ProgramPath()), 0, parameter);
  store::IndexCommandWords(install.db(), text);
  return id;
}

// The date as Kernel's tree shows it: the user's short date and time.
inline std::wstring ShownDate(const SYSTEMTIME& st) {
  wchar_t date[128] = {}, time[128] = {}, format[80] = {};
  GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 128, nullptr);
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, format, 80) > 0)
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, format, time, 128);
  else
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 128);
  return std::wstring(date) + L" " + time;
}

// One running Kernel and its windows.
class Kernel {
 public:
  Kernel(TestInstall& install, const std::wstring& commandLine = L"", const wchar_t* title = L"Orvane Kernel")
      : process_(install.Run(L"kernel.exe", commandLine)) {
    WaitFor([&] { return (form_ = harness::FindProcessWindow(process_.id(), kForm, title)) && IsWindowVisible(form_); },
            30s);
    if (!form_) return;
    simple_ = GetDlgItem(form_, IDC_FRAME_ADD_SIMPLE);
    treeFrame_ = GetDlgItem(form_, IDC_FRAME_TREE_VIEW);
    tree_ = GetDlgItem(treeFrame_, IDC_TREE_VIEW);
    group_ = GetDlgItem(treeFrame_, IDC_TREE_VIEW_NEW_GROUP);
  }
  ~Kernel() { process_.Kill(); }
  Kernel(const Kernel&) = delete;
  Kernel& operator=(const Kernel&) = delete;

  HWND form() const { return form_; }
  HWND tree() const { return tree_; }
  HWND group() const { return group_; }
  HWND Control(int id) const { return GetDlgItem(simple_, id); }
  const harness::Process& process() const { return process_; }
  Labels TopLabels() const { return kerneltest::RemoteTreeLabels(tree_); }
  bool WaitForLabels(const Labels& expected) const {
    return WaitFor([&] { return TopLabels() == expected; }, 15s);
  }
  // A toolbar click, as the toolbar sends it.
  void Click(int button) const {
    PostMessageW(form_, WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + button - 1, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(form_, IDC_TOOLBAR1)));
  }
  // "AddSimple" on the toolbar: the simple editor opens for a new command.
  bool AddSimple() const {
    Click(2);
    return WaitFor([&] { return Panel() == L"Adding simple command"; });
  }
  // A list entry chosen as a user chooses it: the frame hears the change.
  void Choose(int comboId, const wchar_t* entry) const {
    HWND combo = Control(comboId);
    SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
    SendMessageW(simple_, WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  }
  void Type(int editId, const std::wstring& text) const {
    SendMessageW(Control(editId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  std::wstring TextOf(int id) const { return prompttest::ControlText(Control(id)); }
  void Press(int buttonId) const { PostMessageW(Control(buttonId), BM_CLICK, 0, 0); }
  std::wstring Panel() const { return kerneltest::RemotePanelText(GetDlgItem(form_, IDC_STATUSBAR1), 3); }
  bool Ended() const {
    DWORD code = 99;
    return process_.Wait(20s, &code) && code == 0;
  }

 private:
  harness::Process process_;
  HWND form_ = nullptr, simple_ = nullptr, treeFrame_ = nullptr, tree_ = nullptr, group_ = nullptr;
};

// Keys typed together on the keyboard into the window in front: the
// modifiers held (VK_CONTROL, VK_MENU, VK_SHIFT) while `key` goes down and up.
inline void TypeChord(std::initializer_list<WORD> modifiers, WORD key) {
  std::vector<INPUT> in;
  auto add = [&](WORD k, DWORD flags) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = flags;
    in.push_back(i);
  };
  for (WORD m : modifiers) add(m, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) add(*m, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// A key typed on the keyboard, with Shift held when `shift`, into the
// window in front.
inline void TypeKey(WORD vk, bool shift = false) {
  if (shift)
    TypeChord({VK_SHIFT}, vk);
  else
    TypeChord({}, vk);
}

inline bool TakeFront(HWND form) {
  return WaitFor([&] {
    if (GetForegroundWindow() != form) SetForegroundWindow(form);
    return GetForegroundWindow() == form;
  });
}

using Row = kerneltest::CommandRow;
inline std::vector<Row> Rows(TestInstall& install) { return kerneltest::CommandRows(install); }
inline std::vector<std::string> Words(TestInstall& install, const std::string& text) {
  return kerneltest::CommandWords(install, text);
}

class KernelEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    kerneltest::ClearKernelSettings();
    kerneltest::SetTheme(false);
  }
  void TearDown() override { kerneltest::ClearKernelSettings(); }
  tallytest::StateKeeper keeper_;
};

}  // namespace kerneltest
