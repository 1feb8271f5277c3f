#include "sentrix/tests/app_drop_bar_support.h"

#include <ole2.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "common/win32/handles.h"
#include "sentrix/app/com_object.h"
#include "sentrix/app/drop_bar.h"

namespace droptest {

namespace {

constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";

void SetOptions(bool dragDrop) {
  common::RegKey key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS)
    return;
  const struct {
    const wchar_t* name;
    DWORD value;
  } values[] = {{L"hasRegSuccess", 1}, {L"BeepOn", 0}, {L"DragDrop", dragDrop ? 1u : 0u}, {L"AltInsert", 0}};
  for (const auto& v : values)
    RegSetValueExW(key.get(), v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v.value), sizeof v.value);
}

INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = dx;
  in.mi.dy = dy;
  in.mi.dwFlags = flags;
  return in;
}

void Send(INPUT in) { SendInput(1, &in, sizeof in); }

// Kernel's starts from the menu, which have no blanks of their own.
size_t MenuStarts(const harness::Probe& probe) {
  size_t n = 0;
  for (const auto& r : probe.Records())
    if (r.commandLine.empty() || r.commandLine.front() != L' ') ++n;
  return n;
}

// Where the drags begin: a window of this thread under the pointer, so
// that the button's press is this thread's own, as it is for any program
// that starts a drag.
class SourceWindow {
 public:
  SourceWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"OrvaneDragSource";
    RegisterClassW(&wc);
    const POINT start = Mouse::Start();
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"OrvaneDragSource", L"drag source", WS_POPUP | WS_VISIBLE,
                              start.x - 60, start.y - 40, 120, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window_);
  }
  ~SourceWindow() {
    if (window_) DestroyWindow(window_);
  }
  SourceWindow(const SourceWindow&) = delete;
  SourceWindow& operator=(const SourceWindow&) = delete;
  HWND hwnd() const { return window_; }
  // Pumps until the press has reached this window.
  bool WaitForPress() {
    return harness::WaitFor([&] {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONDOWN && msg.hwnd == window_) pressed_ = true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      return pressed_;
    }, 10s, 5ms);
  }

 private:
  static LRESULT CALLBACK Procedure(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
  HWND window_ = nullptr;
  bool pressed_ = false;
};

// A DROPFILES block of wide paths, as CF_HDROP and WM_DROPFILES carry them.
std::vector<BYTE> DropFilesBlock(const std::vector<std::wstring>& files) {
  size_t chars = 1;
  for (const auto& f : files) chars += f.size() + 1;
  std::vector<BYTE> block(sizeof(DROPFILES) + chars * sizeof(wchar_t), 0);
  auto* header = reinterpret_cast<DROPFILES*>(block.data());
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* text = reinterpret_cast<wchar_t*>(block.data() + sizeof(DROPFILES));
  for (const auto& f : files) {
    std::memcpy(text, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
    text += f.size() + 1;
  }
  return block;
}

// Files as the shell hands them over: one CF_HDROP in global memory.
class FilesData final : public sentrix::ComObject<IDataObject, IID_IDataObject> {
 public:
  explicit FilesData(const std::vector<std::wstring>& files) : block_(DropFilesBlock(files)) {}
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK || !medium) return DV_E_FORMATETC;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, block_.size());
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(copy), block_.data(), block_.size());
    GlobalUnlock(copy);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_POINTER;
    return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::vector<BYTE> block_;
};

// Drops when the button goes up; notes the effect the target last offered.
class Source final : public sentrix::ComObject<IDropSource, IID_IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    offered = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::atomic<DWORD> offered{DROPEFFECT_NONE};
};

}  // namespace

HWND FindBar() {
  HWND bar = FindWindowW(sentrix::kDropBarClass, sentrix::kDropBarTitle);
  return bar && IsWindowVisible(bar) ? bar : nullptr;
}

DropSentrix::DropSentrix(bool dragDrop, bool realKernel)
    : install_(realKernel ? std::initializer_list<const wchar_t*>{L"sentrix.exe", L"Storelink.dll", L"tallybox.dll",
                                                                  L"kernel.exe", L"tallyport.dll"}
                          : std::initializer_list<const wchar_t*>{L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) {
  if (!realKernel) CopyFileW(harness::Probe::ProgramPath().c_str(), install_.Path(L"kernel.exe").c_str(), FALSE);
  SetOptions(dragDrop);
  // Its start-up ends by moving on the schedules that passed while it was
  // not running, after its hooks are in: a row due long ago is the sign.
  const int64_t passed = install_.AddCommand("passed while not running", 0, "C:\\none.exe");
  install_.db().Run("UPDATE Commands SET firstdate = '2001-01-01 10:00:00', interval = 0 WHERE IdCommand = ?", passed);
  process_ = install_.Run(L"sentrix.exe", L"");
  HWND found = nullptr;
  if (!harness::WaitFor([&] { return (found = harness::FindProcessWindow(process_.id(), L"sentrix", L"Orvane Console")); }))
    return;
  if (!harness::WaitFor([&] {
        install_.Reopen();
        return !install_.db().QueryText("SELECT firstdate FROM Commands WHERE IdCommand = ?", passed).has_value();
      }))
    return;
  window_ = found;
}

DropSentrix::~DropSentrix() {
  HWND window = harness::FindProcessWindow(process_.id(), L"sentrix", L"Orvane Console");
  if (window) SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, nullptr);
  if (!process_.Wait(20s)) process_.Kill();
  RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
}

void DropSentrix::Tick() const {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window_, WM_TIMER, 14, 0, SMTO_ABORTIFHUNG, 10000, &result);
}

bool DropSentrix::Sentinel(const harness::Probe& probe) const {
  const size_t before = MenuStarts(probe);
  PostMessageW(window_, WM_COMMAND, MAKEWPARAM(32776, 0), 0);
  return harness::WaitFor([&] { return MenuStarts(probe) > before; });
}

Mouse::~Mouse() {
  if (pressed_) ReleaseHere();
}

POINT Mouse::Start() {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  return POINT{width / 2, height * 3 / 4};
}

void Mouse::MoveTo(POINT p) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  Send(MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(p.x, 65535, width - 1), MulDiv(p.y, 65535, height - 1)));
}

void Mouse::Press() {
  MoveTo(Start());
  harness::WaitFor([] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == Start().x && p.y == Start().y;
  }, 5s, 5ms);
  Send(MouseInput(MOUSEEVENTF_LEFTDOWN));
  pressed_ = true;
}

void Mouse::Push() {
  // Relative moves: the hook sees them past the edge, where an absolute
  // move would stop.
  const int height = GetSystemMetrics(SM_CYSCREEN);
  for (int moved = 0; moved < height; moved += 40) Send(MouseInput(MOUSEEVENTF_MOVE, 0, 40));
}

HWND Mouse::PushAgainstTheBottom(std::chrono::milliseconds deadline) {
  if (!pressed_) Press();
  Push();
  HWND bar = nullptr;
  harness::WaitFor([&] { return (bar = FindBar()) != nullptr; }, deadline);
  return bar;
}

void Mouse::Release() {
  MoveTo(POINT{Start().x, GetSystemMetrics(SM_CYSCREEN) / 3});
  ReleaseHere();
}

void Mouse::ReleaseHere() {
  Send(MouseInput(MOUSEEVENTF_LEFTUP));
  pressed_ = false;
}

DragResult DragFilesOntoTheBar(const std::vector<std::wstring>& files) {
  DragResult r;
  const HRESULT ole = OleInitialize(nullptr);
  {
    SourceWindow source;
    Mouse mouse;
    mouse.Press();
    r.pressedAt = Mouse::Start();
    if (!source.WaitForPress()) {
      if (SUCCEEDED(ole)) OleUninitialize();
      return r;
    }
    auto* dropSource = new Source;
    IDataObject* data = new FilesData(files);
    std::thread mover([&] {
      HWND bar = mouse.PushAgainstTheBottom();
      if (!bar) {
        mouse.ReleaseHere();
        return;
      }
      r.bar = bar;
      GetWindowRect(bar, &r.barRect);
      GetWindowThreadProcessId(bar, &r.barProcess);
      r.barTopmost = (GetWindowLongW(bar, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      const POINT middle{(r.barRect.left + r.barRect.right) / 2, (r.barRect.top + r.barRect.bottom) / 2};
      // Over the bar until it takes the drag, then the release there.
      harness::WaitFor([&] {
        if (GetForegroundWindow() == bar) r.barHadForeground = true;
        Mouse::MoveTo(POINT{middle.x + static_cast<LONG>((GetTickCount() / 50) % 3) - 1, middle.y});
        return dropSource->offered.load() != DROPEFFECT_NONE;
      }, 10s, 50ms);
      Mouse::MoveTo(middle);
      harness::WaitFor([&] {
        POINT p{};
        GetCursorPos(&p);
        return p.x == middle.x && p.y == middle.y;
      }, 5s, 5ms);
      if (GetForegroundWindow() == bar) r.barHadForeground = true;
      QueryPerformanceCounter(&r.released);
      mouse.ReleaseHere();
    });
    r.result = DoDragDrop(data, dropSource, DROPEFFECT_COPY | DROPEFFECT_LINK, &r.effect);
    mover.join();
    data->Release();
    dropSource->Release();
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return r;
}

bool PostDropFiles(HWND bar, const std::vector<std::wstring>& files) {
  DWORD processId = 0;
  GetWindowThreadProcessId(bar, &processId);
  const common::Handle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
  if (!process) return false;
  const std::vector<BYTE> block = DropFilesBlock(files);
  // A fixed block, as global memory of that process reads.
  void* remote = VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!remote || !WriteProcessMemory(process.get(), remote, block.data(), block.size(), nullptr)) return false;
  return PostMessageW(bar, WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0) != FALSE;
}

}  // namespace droptest
