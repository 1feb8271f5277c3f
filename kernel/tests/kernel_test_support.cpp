#include "kernel/tests/kernel_test_support.h"

#include <commctrl.h>

#include <vector>

#include "common/win32/handles.h"
#include "tally/tally.h"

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

BoxAnswerer::BoxAnswerer(std::wstring title)
    : title_(std::move(title)), thread_([this] {
        HWND box = nullptr;
        harness::WaitFor(
            [&] { return (box = harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", title_.c_str())) != nullptr; },
            std::chrono::seconds(20));
        if (!box) return;
        wchar_t text[1024] = {};
        if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 1024);
        box_.text = text;
        box_.owner = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        harness::WaitFor([&] { return !IsWindow(box); }, std::chrono::seconds(5));
      }) {}

BoxAnswerer::~BoxAnswerer() {
  if (thread_.joinable()) thread_.join();
}

BoxAnswerer::Box BoxAnswerer::Answered() {
  if (thread_.joinable()) thread_.join();
  return box_;
}

}  // namespace kerneltest
