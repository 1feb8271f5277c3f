#include "kernel/tests/kernel_test_support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/win32/handles.h"
#include "kernel/resource.h"
#include "tally/tally.h"
#include "tests/harness/icon_match.h"

namespace kerneltest {

void ClearKernelSettings() {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Kernel");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Kernel");
}

void SetTheme(bool on) {
  static tally::Library box(harness::BinFolder() + L"\\" + tally::kBoxFile);
  if (!box.SetThemeState(on)) throw std::runtime_error("tallybox.dll did not take the theme");
}

std::wstring RemotePanelText(HWND statusBar, int panel) {
  DWORD pid = 0;
  GetWindowThreadProcessId(statusBar, &pid);
  common::Handle owner(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
  if (!owner) return L"(no process)";
  const HANDLE process = owner.get();
  const SIZE_T bytes = 4096 * sizeof(wchar_t);
  void* remote = VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  std::wstring text;
  if (remote) {
    LRESULT info = SendMessageW(statusBar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel - 1), 0);
    SIZE_T length = LOWORD(info);
    if (length < 4095) {
      SendMessageW(statusBar, SB_GETTEXTW, static_cast<WPARAM>(panel - 1), reinterpret_cast<LPARAM>(remote));
      std::vector<wchar_t> local(length + 1, L'\0');
      SIZE_T read = 0;
      if (ReadProcessMemory(process, remote, local.data(), (length + 1) * sizeof(wchar_t), &read))
        text.assign(local.data(), length);
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  return text;
}

SIZE WindowPixels(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return {r.right - r.left, r.bottom - r.top};
}

int ScreenPixels(int twips) {
  common::WindowDC screen(nullptr);
  return MulDiv(twips, GetDeviceCaps(screen.get(), LOGPIXELSY), 1440);
}

std::vector<CommandRow> CommandRows(harness::TestInstall& install) {
  install.Reopen();
  auto s = install.db().Prepare(
      "SELECT type, typeMainObject, coalesce(mainObject, '-'), coalesce(parameter, '-'), userCommand, "
      "coalesce(shortcut, '-') FROM Commands ORDER BY IdCommand");
  std::vector<CommandRow> rows;
  while (s.Step()) rows.push_back({s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5)});
  return rows;
}

std::vector<std::string> CommandWords(harness::TestInstall& install, const std::string& text) {
  auto s = install.db().Prepare(
      "SELECT w.word FROM WordGroups g JOIN Words w ON w.IdWord = g.IdWord JOIN Commands c ON c.IdCommand = g.IdCommand "
      "WHERE c.userCommand = ? ORDER BY g.posWord");
  s.Bind(text);
  std::vector<std::string> out;
  while (s.Step()) out.push_back(s.Text(0));
  return out;
}

bool IsKernelIcon(HICON icon) { return harness::IconMatchesResource(icon, GetModuleHandleW(nullptr), IDI_KERNEL); }

HWND FindCommandsTree(const Walk& walk, HWND* secondFrame, HWND* firstTree) {
  HWND form = FindWindowW(walk.formClass, L"Orvane Kernel");
  if (!form) return nullptr;
  HWND frame = FindWindowExW(form, nullptr, L"ThunderRT6Frame", walk.frameTitle);
  if (frame) frame = FindWindowExW(form, frame, L"ThunderRT6Frame", walk.frameTitle);
  if (!frame) return nullptr;
  if (secondFrame) *secondFrame = frame;
  HWND tree = FindWindowExW(frame, nullptr, L"TreeView20WndClass", walk.treeTitle);
  if (firstTree) *firstTree = tree;
  if (tree) tree = FindWindowExW(frame, tree, L"TreeView20WndClass", walk.treeTitle);
  return tree;
}

int CountWindows(const wchar_t* cls, const wchar_t* title) {
  int n = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, title); w; w = FindWindowExW(nullptr, w, cls, title)) ++n;
  return n;
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
  return harness::WaitFor(
      [&] {
        Pump();
        return cond();
      },
      deadline, std::chrono::milliseconds(10));
}

BoxAnswerer::BoxAnswerer(std::wstring title, std::vector<Answer> answers)
    : title_(std::move(title)), thread_([this, answers = std::move(answers)] {
        for (const Answer& answer : answers) {
          HWND box = nullptr;
          harness::WaitFor(
              [&] {
                return (box = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", title_.c_str())) != nullptr &&
                       IsWindowVisible(box);
              },
              std::chrono::seconds(20));
          if (!box) return;
          Box seen;
          wchar_t text[1024] = {};
          HWND label = GetDlgItem(box, 0xFFFF);
          if (!label) label = GetDlgItem(box, 4002);  // the input box's prompt
          if (label) GetWindowTextW(label, text, 1024);
          seen.text = text;
          seen.owner = GetWindow(box, GW_OWNER);
          if (HWND edit = GetDlgItem(box, 4003)) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(answer.typed.c_str()));
          PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
          harness::WaitFor([&] { return !IsWindow(box); }, std::chrono::seconds(5));
          boxes_.push_back(std::move(seen));
        }
      }) {}

BoxAnswerer::~BoxAnswerer() {
  if (thread_.joinable()) thread_.join();
}

BoxAnswerer::Box BoxAnswerer::Answered() {
  if (thread_.joinable()) thread_.join();
  return boxes_.empty() ? Box{} : boxes_.front();
}

std::vector<BoxAnswerer::Box> BoxAnswerer::AnsweredAll() {
  if (thread_.joinable()) thread_.join();
  return boxes_;
}

namespace {

// A buffer in the tree's own process, for the messages that carry pointers.
class RemoteBuffer {
 public:
  RemoteBuffer(HWND window, SIZE_T bytes) : bytes_(bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (process_) remote_ = VirtualAllocEx(process_.get(), nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteBuffer() {
    if (remote_) VirtualFreeEx(process_.get(), remote_, 0, MEM_RELEASE);
  }
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;
  char* at() const { return static_cast<char*>(remote_); }
  bool Write(const void* data, SIZE_T n, SIZE_T offset = 0) const {
    return remote_ && WriteProcessMemory(process_.get(), at() + offset, data, n, nullptr);
  }
  bool Read(void* data, SIZE_T n, SIZE_T offset = 0) const {
    return remote_ && ReadProcessMemory(process_.get(), at() + offset, data, n, nullptr);
  }

 private:
  common::Handle process_;
  void* remote_ = nullptr;
  SIZE_T bytes_;
};

std::wstring RemoteLabel(HWND tree, HTREEITEM item, const RemoteBuffer& buffer) {
  constexpr int kChars = 1024;
  TVITEMW tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = reinterpret_cast<wchar_t*>(buffer.at() + sizeof(TVITEMW));
  tv.cchTextMax = kChars;
  if (!buffer.Write(&tv, sizeof tv) || !SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(buffer.at())))
    return L"(unreadable)";
  std::vector<wchar_t> text(kChars + 1, L'\0');
  buffer.Read(text.data(), kChars * sizeof(wchar_t), sizeof(TVITEMW));
  return text.data();
}

}  // namespace

std::vector<std::wstring> RemoteTreeLabels(HWND tree, HTREEITEM parent) {
  RemoteBuffer buffer(tree, sizeof(TVITEMW) + 1025 * sizeof(wchar_t));
  std::vector<std::wstring> labels;
  HTREEITEM item = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
  for (; item; item = TreeView_GetNextSibling(tree, item)) labels.push_back(RemoteLabel(tree, item, buffer));
  return labels;
}

HTREEITEM RemoteTreeItem(HWND tree, const std::wstring& label, HTREEITEM parent) {
  RemoteBuffer buffer(tree, sizeof(TVITEMW) + 1025 * sizeof(wchar_t));
  HTREEITEM item = parent == TVI_ROOT ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
  for (; item; item = TreeView_GetNextSibling(tree, item))
    if (RemoteLabel(tree, item, buffer) == label) return item;
  return nullptr;
}

RECT RemoteItemRect(HWND tree, HTREEITEM item) {
  RemoteBuffer buffer(tree, sizeof(RECT));
  // The message takes the item in the rectangle's first bytes.
  RECT r{};
  static_assert(sizeof(HTREEITEM) <= sizeof(RECT));
  std::memcpy(&r, &item, sizeof item);
  if (!buffer.Write(&r, sizeof r) || !SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(buffer.at())))
    return RECT{};
  buffer.Read(&r, sizeof r);
  MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace kerneltest
