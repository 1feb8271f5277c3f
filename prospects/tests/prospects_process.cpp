#include "prospects/tests/prospects_process.h"

#include <commctrl.h>

#include <map>

#include "common/win32/settings.h"
#include "common/win32/text.h"
#include "prospects/resource.h"

namespace prospectstest {

namespace {

constexpr size_t kRemoteBytes = 4096;
constexpr size_t kRemoteText = 256;  // where the text buffer starts
constexpr int kRemoteChars = 1024;

struct FindChild {
  int id;
  HWND found;
};

BOOL CALLBACK FindChildById(HWND child, LPARAM param) {
  auto* find = reinterpret_cast<FindChild*>(param);
  if (GetDlgCtrlID(child) == find->id) {
    find->found = child;
    return FALSE;
  }
  return TRUE;
}

LRESULT Send(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(to, msg, wp, lp, SMTO_NORMAL, 10000, &result);
  return static_cast<LRESULT>(result);
}

std::map<HWND, std::vector<StandIn::Key>>& Received() {
  static std::map<HWND, std::vector<StandIn::Key>> keys;
  return keys;
}

LRESULT CALLBACK StandInProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
    Received()[window].push_back({msg, wp, lp});
    return 0;
  }
  return DefWindowProcW(window, msg, wp, lp);
}

HWND MakeStandIn(const wchar_t* cls, const wchar_t* title, HWND parent) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = cls;
  RegisterClassExW(&wc);
  return CreateWindowExW(0, cls, title, parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50, 50, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
  return harness::WaitFor(
      [&] {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        return cond();
      },
      deadline, 10ms);
}

void ProspectsProcess::ClearSettings() {
  common::DeleteSetting("Orvane Prospects", "FlexGrid");
  common::DeleteSetting("Orvane Prospects", "Form");
}

ProspectsProcess::ProspectsProcess(harness::TestInstall& install) {
  ClearSettings();
  process_ = install.Run(L"prospects.exe", L"");
  HWND found = nullptr;
  harness::WaitFor(
      [&] {
        found = harness::FindProcessWindow(process_.id(), L"ThunderRT6FormDC", L"Orvane Command Prospects");
        return (found && IsWindowVisible(found)) || !process_.Running();
      },
      30s);
  if (!found || !IsWindowVisible(found)) return;
  list_ = GetDlgItem(GetDlgItem(found, IDC_GRID), 1);
  memoryProcess_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, process_.id());
  if (memoryProcess_)
    remote_ = VirtualAllocEx(memoryProcess_, nullptr, kRemoteBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (list_ && remote_) window_ = found;
}

ProspectsProcess::~ProspectsProcess() {
  process_.Kill();
  if (remote_) VirtualFreeEx(memoryProcess_, remote_, 0, MEM_RELEASE);
  if (memoryProcess_) CloseHandle(memoryProcess_);
}

HWND ProspectsProcess::Control(int id) const {
  FindChild find{id, nullptr};
  EnumChildWindows(window_, FindChildById, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

HWND ProspectsProcess::Editor() const { return FindWindowExW(list_, nullptr, L"Edit", nullptr); }

std::wstring ProspectsProcess::ItemText(int index, int column) const {
  LVITEMW item{};
  item.iSubItem = column + 1;  // after the record selector
  item.pszText = reinterpret_cast<LPWSTR>(static_cast<char*>(remote_) + kRemoteText);
  item.cchTextMax = kRemoteChars;
  wchar_t empty = 0;
  WriteProcessMemory(memoryProcess_, item.pszText, &empty, sizeof empty, nullptr);
  WriteProcessMemory(memoryProcess_, remote_, &item, sizeof item, nullptr);
  Send(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_));
  std::wstring text(kRemoteChars, L'\0');
  ReadProcessMemory(memoryProcess_, item.pszText, text.data(), kRemoteChars * sizeof(wchar_t), nullptr);
  text.resize(wcsnlen(text.c_str(), kRemoteChars));
  return text;
}

void ProspectsProcess::SetItemState(int index, UINT state, UINT mask) const {
  LVITEMW item{};
  item.stateMask = mask;
  item.state = state;
  WriteProcessMemory(memoryProcess_, remote_, &item, sizeof item, nullptr);
  Send(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_));
}

int ProspectsProcess::RowCount() const { return static_cast<int>(Send(list_, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::vector<std::wstring>> ProspectsProcess::Rows() const {
  std::vector<std::vector<std::wstring>> rows;
  for (int i = 0, n = RowCount(); i < n; ++i) {
    std::vector<std::wstring> cells;
    for (int c = 0; c < 5; ++c) cells.push_back(ItemText(i, c));
    rows.push_back(cells);
  }
  return rows;
}

std::vector<std::wstring> ProspectsProcess::Column(int column) const {
  std::vector<std::wstring> texts;
  for (int i = 0, n = RowCount(); i < n; ++i) texts.push_back(ItemText(i, column));
  return texts;
}

bool ProspectsProcess::WaitForCommands(const std::vector<std::wstring>& commands,
                                       std::chrono::milliseconds deadline) const {
  return harness::WaitFor([&] { return Column(1) == commands; }, deadline);
}

int ProspectsProcess::IndexOfId(int64_t id) const {
  const std::vector<std::wstring> ids = Column(0);
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == std::to_wstring(id)) return static_cast<int>(i);
  return -1;
}

int ProspectsProcess::CurrentIndex() const {
  return static_cast<int>(Send(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

bool ProspectsProcess::IsSelected(int index) const {
  return Send(list_, LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_SELECTED) & LVIS_SELECTED;
}

void ProspectsProcess::SelectOnly(int index) const {
  SetItemState(-1, 0, LVIS_SELECTED);
  SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ProspectsProcess::AddToSelection(int index) const { SetItemState(index, LVIS_SELECTED, LVIS_SELECTED); }

void ProspectsProcess::FocusOnly(int index) const {
  SetItemState(-1, 0, LVIS_SELECTED);
  SetItemState(index, LVIS_FOCUSED, LVIS_FOCUSED);
}

LPARAM ProspectsProcess::RowPoint(int index) const {
  RECT r{};
  r.left = LVIR_BOUNDS;
  WriteProcessMemory(memoryProcess_, remote_, &r, sizeof r, nullptr);
  Send(list_, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote_));
  ReadProcessMemory(memoryProcess_, remote_, &r, sizeof r, nullptr);
  const int selector = static_cast<int>(Send(list_, LVM_GETCOLUMNWIDTH, 0, 0));
  return MAKELPARAM(r.left + selector + 8, (r.top + r.bottom) / 2);
}

void ProspectsProcess::ClickRow(int index, WPARAM keys) const {
  const LPARAM at = RowPoint(index);
  PostMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
  PostMessageW(list_, WM_LBUTTONUP, keys, at);
}

void ProspectsProcess::DoubleClickRow(int index) const {
  const LPARAM at = RowPoint(index);
  PostMessageW(list_, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list_, WM_LBUTTONUP, 0, at);
  PostMessageW(list_, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list_, WM_LBUTTONUP, 0, at);
}

void ProspectsProcess::RightClickRow(int index) const {
  const LPARAM at = RowPoint(index);
  PostMessageW(list_, WM_RBUTTONDOWN, MK_RBUTTON, at);
  PostMessageW(list_, WM_RBUTTONUP, 0, at);
}

SIZE ProspectsProcess::GridSize() const {
  RECT r{};
  GetWindowRect(GetParent(list_), &r);
  return {r.right - r.left, r.bottom - r.top};
}

void ProspectsProcess::PostKey(HWND to, WORD vk) const {
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(to, WM_KEYDOWN, vk, 1 | scan);
  PostMessageW(to, WM_KEYUP, vk, 1 | scan | (LPARAM{3} << 30));
}

bool ProspectsProcess::OpenEditor(int column, const std::wstring& text) const {
  for (int i = 0; i < 5; ++i) PostKey(list_, VK_LEFT);
  for (int i = 0; i < column; ++i) PostKey(list_, VK_RIGHT);
  PostKey(list_, VK_F2);
  HWND editor = nullptr;
  if (!harness::WaitFor([&] { return (editor = Editor()) != nullptr; })) return false;
  Send(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

bool ProspectsProcess::EditCell(int column, const std::wstring& text) const {
  if (!OpenEditor(column, text)) return false;
  PostKey(Editor(), VK_RETURN);
  return true;
}

void ProspectsProcess::Click(int id) const {
  PostMessageW(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
}

void ProspectsProcess::SetBox(int id, bool ticked) const {
  Send(Control(id), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ProspectsProcess::SetFilter(const std::wstring& text) const {
  Send(Control(IDC_FILTER), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void ProspectsProcess::ClickHeader(int column) const {
  HWND header = reinterpret_cast<HWND>(Send(list_, LVM_GETHEADER, 0, 0));
  int x = 0;
  for (int c = 0; c <= column; ++c) x += static_cast<int>(Send(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
  const int width = static_cast<int>(Send(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column + 1), 0));
  // A column beyond the grid's right edge is scrolled into view first, as a user would.
  RECT client{};
  GetClientRect(list_, &client);
  if (x + width > client.right) Send(list_, LVM_SCROLL, static_cast<WPARAM>(x + width - client.right), 0);
  x += width / 2;
  RECT r{};
  GetClientRect(header, &r);
  const LPARAM at = MAKELPARAM(x, r.bottom / 2);
  PostMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(header, WM_LBUTTONUP, 0, at);
}

std::wstring ProspectsProcess::Answer(const wchar_t* title, int button, std::chrono::milliseconds deadline) const {
  HWND box = nullptr;
  harness::WaitFor([&] { return (box = harness::FindProcessWindow(process_.id(), L"#32770", title)) != nullptr; },
                   deadline);
  if (!box) return L"";
  wchar_t text[2048] = {};
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 2048);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(box); }, 5s);
  return text;
}

std::string CompleteInPrompt(harness::TestInstall& install, const std::wstring& typed, const std::wstring& completed) {
  harness::Process prompt = install.Run(L"promptor.exe", L"");
  HWND window = nullptr;
  if (!harness::WaitFor([&] {
        return (window = harness::FindProcessWindow(prompt.id(), L"ThunderRT6FormDC", L"Orvane Prompt")) != nullptr;
      }, 30s))
    return "the prompt did not open";
  HWND box = GetDlgItem(window, 101);
  if (!box) return "the prompt has no text box";
  auto text = [&] {
    std::wstring t(256, L'\0');
    t.resize(static_cast<size_t>(SendMessageW(box, WM_GETTEXT, t.size(), reinterpret_cast<LPARAM>(t.data()))));
    return t;
  };
  auto key = [&](WORD vk) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(box, WM_KEYDOWN, vk, 1 | scan);
    PostMessageW(box, WM_KEYUP, vk, 1 | scan | (LPARAM{3} << 30));
  };
  for (wchar_t c : typed) {
    const std::wstring expected = text() + c;
    key(static_cast<WORD>(LOBYTE(VkKeyScanW(c))));
    if (!harness::WaitFor([&] { return text() == expected; }, 10s))
      return "typing stopped at \"" + common::Narrow(text()) + "\"";
  }
  key(VK_TAB);
  if (!harness::WaitFor([&] { return text() == completed; }))
    return "Tab completed \"" + common::Narrow(text()) + "\"";
  key(VK_RETURN);
  if (!prompt.Wait(30s)) return "the prompt did not end after Enter";
  return {};
}

StandIn::StandIn(const wchar_t* title, bool kernelShape) {
  window_ = MakeStandIn(L"ThunderRT6FormDC", title, nullptr);
  target_ = window_;
  if (kernelShape) {
    MakeStandIn(L"ThunderRT6Frame", L"", window_);
    HWND frame = MakeStandIn(L"ThunderRT6Frame", L"", window_);
    MakeStandIn(L"TreeView20WndClass", L"", frame);
    target_ = MakeStandIn(L"TreeView20WndClass", L"", frame);
  }
  Received()[target_].clear();
}

StandIn::~StandIn() {
  Received().erase(target_);
  DestroyWindow(window_);
}

std::vector<StandIn::Key> StandIn::Keys() const {
  auto it = Received().find(target_);
  return it == Received().end() ? std::vector<Key>{} : it->second;
}

}  // namespace prospectstest
