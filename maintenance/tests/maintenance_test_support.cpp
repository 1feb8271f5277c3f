#include "maintenance/tests/maintenance_test_support.h"

#include <commctrl.h>

#include <stdexcept>

#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/settings.h"
#include "store/win32/store_key.h"
#include "maintenance/resource.h"

namespace maintenancetest {

namespace {

// A block of memory in the process that owns a window, for the list view
// messages that take a pointer.
class RemoteMemory {
 public:
  RemoteMemory(HWND window, size_t bytes) : bytes_(bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (process_) address_ = VirtualAllocEx(process_.get(), nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  }
  ~RemoteMemory() {
    if (address_) VirtualFreeEx(process_.get(), address_, 0, MEM_RELEASE);
  }
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  bool ok() const { return address_ != nullptr; }
  char* at(size_t offset) const { return static_cast<char*>(address_) + offset; }
  LPARAM param() const { return reinterpret_cast<LPARAM>(address_); }
  bool Write(const void* data, size_t n, size_t offset = 0) {
    SIZE_T done = 0;
    return offset + n <= bytes_ && WriteProcessMemory(process_.get(), at(offset), data, n, &done) && done == n;
  }
  bool Read(void* data, size_t n, size_t offset = 0) const {
    SIZE_T done = 0;
    return offset + n <= bytes_ && ReadProcessMemory(process_.get(), at(offset), data, n, &done) && done == n;
  }

 private:
  common::Handle process_;
  void* address_ = nullptr;
  size_t bytes_;
};

constexpr int kTextChars = 4096;

LRESULT Send(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result)) return -1;
  return static_cast<LRESULT>(result);
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }

}  // namespace

void ClearSettings() {
  for (const char* app : {"Orvane Maintenance", "Orvane Use Maintenance Edit"})
    for (const char* section : {"FlexGrid", "Form"}) common::DeleteSetting(app, section);
}

void StandIn(harness::TestInstall& install, const wchar_t* program) {
  if (!CopyFileW(harness::Probe::ProgramPath().c_str(), install.Path(program).c_str(), FALSE))
    throw std::runtime_error("cannot copy the probe");
}

HWND Maintenance::Control(int id) const {
  for (int panel : {IDC_FRAME_ACTIONS, IDC_FRAME_CONFIRM, IDC_FRAME_FILTER})
    if (HWND c = GetDlgItem(GetDlgItem(form, panel), id)) return c;
  return nullptr;
}

void Maintenance::Click(int id) const {
  PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Control(id)));
}

HWND Maintenance::WaitForBatch(HWND* batchList) const {
  HWND batch = nullptr;
  harness::WaitFor([&] {
    batch = harness::FindProcessWindow(process.id(), kForm, kBatchTitle);
    return batch && IsWindowVisible(batch);
  });
  HWND rows = batch ? GetDlgItem(GetDlgItem(batch, IDC_BATCH_GRID), 1) : nullptr;
  // Its rows come from the loader's thread, just after the window.
  if (rows) harness::WaitFor([&] { return RowCount(rows) > 0; }, 10s);
  if (batchList) *batchList = rows;
  return batch;
}

Maintenance StartMaintenance(harness::TestInstall& install) {
  Maintenance m;
  m.process = install.Run(L"maintenance.exe", L"");
  harness::WaitFor(
      [&] {
        m.form = harness::FindProcessWindow(m.process.id(), kForm, kTitle);
        return m.form && IsWindowVisible(m.form);
      },
      30s);
  if (m.form) m.list = GetDlgItem(GetDlgItem(m.form, IDC_GRID), 1);
  // The rows come from the loader's thread, just after the window: the
  // full list holds every command.
  // (A connection of its own: the test's may hold a transaction.)
  const int commands =
      static_cast<int>(store::OpenStoreIn(install.folder()).QueryInt("SELECT count(*) FROM Commands").value_or(0));
  if (m.list) harness::WaitFor([&] { return RowCount(m.list) == commands; }, 30s);
  return m;
}

int RowCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::wstring Cell(HWND list, int row, int column) {
  RemoteMemory m(list, sizeof(LVITEMW) + kTextChars * sizeof(wchar_t));
  if (!m.ok()) return L"(no memory)";
  LVITEMW item{};
  item.iSubItem = column + 1;  // the list view's first column is the record selector
  item.pszText = reinterpret_cast<wchar_t*>(m.at(sizeof(LVITEMW)));
  item.cchTextMax = kTextChars;
  m.Write(&item, sizeof item);
  const LRESULT n = Send(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), m.param());
  if (n < 0 || n >= kTextChars) return L"(unreadable)";
  std::wstring text(static_cast<size_t>(n), L'\0');
  if (n > 0) m.Read(text.data(), static_cast<size_t>(n) * sizeof(wchar_t), sizeof(LVITEMW));
  return text;
}

std::vector<std::wstring> Column(HWND list, int column) {
  std::vector<std::wstring> texts;
  for (int i = 0, n = RowCount(list); i < n; ++i) texts.push_back(Cell(list, i, column));
  return texts;
}

std::vector<int> SelectedRows(HWND list) {
  std::vector<int> rows;
  for (int i = static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
       i = static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
    rows.push_back(i);
  return rows;
}

int FocusedRow(HWND list) {
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

bool SelectRow(HWND list, int row, bool on) {
  RemoteMemory m(list, sizeof(LVITEMW));
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED;
  item.state = on ? LVIS_SELECTED : 0;
  return m.ok() && m.Write(&item, sizeof item) && Send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), m.param()) > 0;
}

int RowOf(HWND list, const std::wstring& text) {
  for (int i = 0, n = RowCount(list); i < n; ++i)
    if (Cell(list, i, 0) == text) return i;
  return -1;
}

POINT CellPoint(HWND list, int row, int column) {
  RemoteMemory m(list, sizeof(RECT));
  RECT r{};
  r.top = column + 1;
  r.left = LVIR_BOUNDS;
  POINT p{-1, -1};
  if (m.ok() && m.Write(&r, sizeof r) && Send(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), m.param()) > 0 &&
      m.Read(&r, sizeof r)) {
    p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
  }
  return p;
}

POINT HeaderPoint(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  RemoteMemory m(header, sizeof(RECT));
  RECT r{};
  POINT p{-1, -1};
  if (m.ok() && Send(header, HDM_GETITEMRECT, static_cast<WPARAM>(column + 1), m.param()) > 0 && m.Read(&r, sizeof r)) {
    p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(header, &p);
  }
  return p;
}

int HeaderFormat(HWND list, int column) {
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  RemoteMemory m(header, sizeof(HDITEMW));
  HDITEMW item{};
  item.mask = HDI_FORMAT;
  if (!m.ok() || !m.Write(&item, sizeof item) ||
      Send(header, HDM_GETITEMW, static_cast<WPARAM>(column + 1), m.param()) <= 0 || !m.Read(&item, sizeof item))
    return -1;
  return item.fmt;
}

bool Settle(HWND form, HWND list) {
  const int n = RowCount(list), from = FocusedRow(list);
  if (n < 2 || from < 0) return false;
  const bool down = from + 1 < n;
  PostMessageW(form, WM_KEYDOWN, down ? VK_DOWN : VK_UP, 0);
  if (!harness::WaitFor([&] { return FocusedRow(list) == (down ? from + 1 : from - 1); }, 10s)) return false;
  PostMessageW(form, WM_KEYDOWN, down ? VK_UP : VK_DOWN, 0);
  return harness::WaitFor([&] { return FocusedRow(list) == from; }, 10s);
}

std::wstring Answer(DWORD processId, const wchar_t* title, int button, std::chrono::milliseconds deadline) {
  HWND box = nullptr;
  harness::WaitFor(
      [&] { return (box = harness::FindProcessWindow(processId, L"#32770", title)) != nullptr && IsWindowVisible(box); },
      deadline);
  if (!box) return L"";
  const std::wstring text = WindowText(GetDlgItem(box, 0xFFFF));
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  harness::WaitFor([&] { return !IsWindow(box); }, 10s);
  return text;
}

std::wstring WindowText(HWND window) {
  wchar_t text[4096] = {};
  DWORD_PTR n = 0;
  if (!window || !SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                                      10000, &n))
    return L"";
  return std::wstring(text, n < 4096 ? n : 0);
}

void SetText(HWND window, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 10000, &result);
}

void ClickAt(POINT screen, bool right, DWORD modifiersVk, bool twice) {
  std::vector<INPUT> in;
  if (modifiersVk) in.push_back(Key(static_cast<WORD>(modifiersVk), false));
  in.push_back(common::MouseEventAt(screen, 0));
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    in.push_back(common::MouseEventAt(screen, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN));
    in.push_back(common::MouseEventAt(screen, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP));
  }
  if (modifiersVk) in.push_back(Key(static_cast<WORD>(modifiersVk), true));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

void PressKey(WORD vk, DWORD modifiersVk) {
  std::vector<INPUT> in;
  if (modifiersVk) in.push_back(Key(static_cast<WORD>(modifiersVk), false));
  in.push_back(Key(vk, false));
  in.push_back(Key(vk, true));
  if (modifiersVk) in.push_back(Key(static_cast<WORD>(modifiersVk), true));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

TitledWindow::TitledWindow(const std::wstring& title) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = PlainProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = kForm;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(cls.hInstance, kForm, &existing)) RegisterClassExW(&cls);
  hwnd_ = CreateWindowExW(0, kForm, title.c_str(), WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr, cls.hInstance,
                          nullptr);
}

TitledWindow::~TitledWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

}  // namespace maintenancetest
