#include "sentrix/tests/app_test_support.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "common/win32/guarded_dialog.h"
#include "common/win32/handles.h"
#include "tests/harness/wine_harness.h"

namespace apptest {

sentrix::StoreResult FakeStore::ExistsCommand(const std::string& shortcut, std::string& ids) {
  std::lock_guard<std::mutex> lock(lock_);
  lookups_.push_back(shortcut);
  ids.clear();
  return sentrix::StoreResult::kNone;
}

sentrix::StoreResult FakeStore::GatherScheduledCommands(std::string& ids) {
  process_.Note("gather");
  ids.clear();
  return process_.storeOpen ? sentrix::StoreResult::kDone : sentrix::StoreResult::kFailed;
}

std::vector<std::string> FakeStore::Lookups() const {
  std::lock_guard<std::mutex> lock(lock_);
  return lookups_;
}

FakeProcess::FakeProcess(const std::wstring& folder)
    : paths(sentrix::ModulePaths::FromProgramPath(folder + L"sentrix.exe")), keyHelp(ExpectedKeyHelp()) {}

namespace {

// The log viewer or the feedback window of this process is still there.
bool FeedbackOrLogOpen() {
  return harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", L"Orvane Log") ||
         harness::FindProcessWindow(GetCurrentProcessId(), L"#32770", L"Send feedback to Corvel");
}

}  // namespace

void FakeProcess::DestroyMailer() {
  Note(FeedbackOrLogOpen() ? "destroy mailer with a dialog open" : "destroy mailer");
  if (mailer) mailer->Stop();
  mailer.reset();
}

void FakeProcess::CloseStore() { Note(FeedbackOrLogOpen() ? "close store with a dialog open" : "close store"); }

bool FakeProcess::AdjustScheduledTimes() {
  Note("adjust");
  if (adjustResults.empty()) return true;
  const bool moved = adjustResults.front();
  adjustResults.erase(adjustResults.begin());
  return moved;
}

bool FakeProcess::ListLog(HWND listBox, const std::string& from, const std::string& to, uint32_t& error) {
  Note("list log " + from + "|" + to);
  return listLog ? listLog(listBox, from, to, error) : true;
}

bool FakeProcess::ReopenStore() {
  Note("reopen");
  if (storeOpen) return true;
  if (!reopenErrors.empty()) {
    storeError = reopenErrors.front();
    reopenErrors.erase(reopenErrors.begin());
    storeOpen = storeError == 0;
  }
  return storeOpen;
}

void FakeProcess::SaveOptions() {
  saved = options;
  Note("save options");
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
  common::WaitingMessages waiting;
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    waiting.Dispatch();
  }
  helper.join();
  // A quit seen here stays for the test to find.
  waiting.PostQuitAgain();
}

HWND WaitForProcessWindow(DWORD processId, const wchar_t* cls, const wchar_t* title,
                          std::chrono::milliseconds deadline) {
  HWND found = nullptr;
  // Visible: a dialog is found as soon as it exists, before its controls.
  harness::WaitFor(
      [&] {
        found = harness::FindProcessWindow(processId, cls, title);
        return found && IsWindowVisible(found);
      },
      deadline);
  return found && IsWindowVisible(found) ? found : nullptr;
}

HWND WaitForOwnWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline) {
  return WaitForProcessWindow(GetCurrentProcessId(), cls, title, deadline);
}

std::wstring TextOf(HWND window) {
  wchar_t text[1024] = {};
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &copied))
    return L"";
  text[1023] = L'\0';
  return text;
}

bool CancelDialog(HWND dialog, std::chrono::milliseconds deadline) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return harness::WaitFor([&] { return !IsWindow(dialog); }, deadline);
}

namespace {

struct DialogCount {
  const wchar_t* title;
  int count = 0;
};

BOOL CALLBACK CountDialog(HWND window, LPARAM param) {
  auto* counted = reinterpret_cast<DialogCount*>(param);
  wchar_t cls[16] = {}, title[64] = {};
  GetClassNameW(window, cls, 16);
  GetWindowTextW(window, title, 64);
  if (std::wstring(cls) == L"#32770" && std::wstring(title) == counted->title) ++counted->count;
  return TRUE;
}

}  // namespace

int CountThreadDialogs(HWND window, const wchar_t* title) {
  DialogCount counted{title};
  EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), &CountDialog, reinterpret_cast<LPARAM>(&counted));
  return counted.count;
}

ServiceWindowFixture::ServiceWindowFixture() : process_(folder_.folder()) {
  process_.options.Set(sentrix::Option::hasRegSuccess, true);
}

ServiceWindowFixture::~ServiceWindowFixture() {
  window_.reset();
  // The shutdown's quit stays behind for the next test otherwise.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

void ServiceWindowFixture::Create(bool startServices) {
  ASSERT_TRUE(sentrix::ServiceWindow::RegisterClass(GetModuleHandleW(nullptr)));
  ClearTrayCalls();
  window_ = std::make_unique<sentrix::ServiceWindow>(GetModuleHandleW(nullptr), process_, &RecordingNotify);
  ASSERT_TRUE(window_->Create(L"Orvane Console"));
  if (startServices) window_->StartServices();
}

void ServiceWindowFixture::WithDialog(UINT id, const wchar_t* title, const std::function<void(HWND dialog)>& work) {
  PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
  ServeWhile([&] {
    HWND dialog = WaitForOwnWindow(L"#32770", title);
    if (!dialog) {
      ADD_FAILURE() << "no dialog " << std::wstring(title);
      return;
    }
    work(dialog);
  });
}

void ServiceWindowFixture::ExpectASecondRequestLeavesOne(UINT id, UINT again, const wchar_t* title) {
  WithDialog(id, title, [&](HWND dialog) {
    PostMessageW(hwnd(), WM_COMMAND, MAKEWPARAM(again, 0), 0);
    // Handled in order: once the console shows, the second request was.
    PostMessageW(hwnd(), sentrix::kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(harness::WaitFor([&] { return IsWindowVisible(hwnd()) != FALSE; }, 10s));
    EXPECT_EQ(CountThreadDialogs(dialog, title), 1);
    CancelDialog(dialog);
  });
}

bool ServiceWindowFixture::ShutDownWithTheDialogOpen(UINT id, const wchar_t* title) {
  HWND seen = nullptr;
  WithDialog(id, title, [&](HWND dialog) {
    seen = dialog;
    DWORD_PTR result = 0;
    SendMessageTimeoutW(hwnd(), WM_DESTROY, 0, 0, SMTO_NORMAL, 10000, &result);
    harness::WaitFor([&] { return !IsWindow(dialog); }, 10s);
  });
  return seen && !IsWindow(seen);
}

namespace {

constexpr const wchar_t* kOptionsKey = L"Software\\Corvel\\Orvane\\Sentrix";

}  // namespace

HWND SentrixWindowOf(const harness::Process& run, std::chrono::milliseconds deadline) {
  HWND found = nullptr;
  harness::WaitFor([&] { return (found = harness::FindProcessWindow(run.id(), L"sentrix", L"Orvane Console")); },
                   deadline);
  return found;
}

bool EndAsRemoverDoes(const harness::Process& run, DWORD* exitCode) {
  HWND window = SentrixWindowOf(run, 5s);
  if (!window) return false;
  DWORD_PTR result = 0;
  const bool handled = SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) != 0;
  return run.Wait(20s, exitCode) && handled;
}

SentrixRunFixture::SentrixRunFixture() : install_({L"sentrix.exe", L"Storelink.dll", L"tallybox.dll"}) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
  common::RegKey key;
  const DWORD on = 1;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) ==
      ERROR_SUCCESS)
    RegSetValueExW(key.get(), L"hasRegSuccess", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
}

SentrixRunFixture::~SentrixRunFixture() {
  if (run_.valid() && run_.Running() && !EndAsRemoverDoes(run_)) run_.Kill();
  install_.KillAll();
  RegDeleteTreeW(HKEY_CURRENT_USER, kOptionsKey);
}

HWND SentrixRunFixture::StartSentrix() {
  run_ = install_.Run(L"sentrix.exe", L"");
  return SentrixWindowOf(run_);
}

HWND SentrixRunFixture::OpenDialog(HWND window, UINT id, const wchar_t* title) const {
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  return WaitForProcessWindow(run_.id(), L"#32770", title);
}

std::vector<MenuDialog> MenuDialogs() {
  return {{32805, L"About Orvane Professional"},
          {32812, L"Send feedback to Corvel"},
          {32794, L"Orvane Log"},
          {32830, L"Mail settings"}};
}

std::wstring SentrixRunFixture::AnswerBox(HWND owner, std::chrono::milliseconds deadline, int button) const {
  HWND box = WaitForProcessWindow(run_.id(), L"#32770", L"Orvane", deadline);
  if (!box) return L"";
  EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
  if (button == IDOK) return harness::DismissMessageBox(L"Orvane", 10s, run_.id());
  wchar_t text[1024] = {};
  if (HWND label = GetDlgItem(box, 0xFFFF)) GetWindowTextW(label, text, 1024);
  HWND answer = GetDlgItem(box, button);
  EXPECT_NE(answer, nullptr) << "the box has the button " << button;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(answer));
  harness::WaitFor([&] { return !IsWindow(box); }, 5s);
  return text;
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

namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

DWORD ProcessOf(HWND window) {
  DWORD id = 0;
  GetWindowThreadProcessId(window, &id);
  return id;
}

// The process that draws the notification area.
DWORD TrayProcess() {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  return tray ? ProcessOf(tray) : 0;
}

// Visible top-level windows of `process` with class `cls`.
std::vector<HWND> ProcessWindows(DWORD process, const wchar_t* cls) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, nullptr); w; w = FindWindowExW(nullptr, w, cls, nullptr))
    if (ProcessOf(w) == process && IsWindowVisible(w)) found.push_back(w);
  return found;
}

struct IconSearch {
  DWORD process;
  std::vector<HWND> icons;
};

void NoteIcon(HWND window, IconSearch& search) {
  if (ClassOf(window) == L"__winex11_tray_icon" && IsWindowVisible(window)) search.icons.push_back(window);
}

BOOL CALLBACK NoteChildIcon(HWND child, LPARAM param) {
  NoteIcon(child, *reinterpret_cast<IconSearch*>(param));
  return TRUE;
}

BOOL CALLBACK NoteTopLevelIcons(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<IconSearch*>(param);
  if (ProcessOf(window) != search.process) return TRUE;
  NoteIcon(window, search);
  EnumChildWindows(window, &NoteChildIcon, param);
  return TRUE;
}

// The windows Wine draws the icons in: children of its tray window, or
// top-level windows docked in a tray of the X desktop.
std::vector<HWND> TrayIconWindows(DWORD process) {
  IconSearch search{process, {}};
  EnumWindows(&NoteTopLevelIcons, reinterpret_cast<LPARAM>(&search));
  return search.icons;
}

bool IsBalloon(HWND tooltip) { return (GetWindowLongW(tooltip, GWL_STYLE) & TTS_BALLOON) != 0; }

// The icon tooltip the shell shows now, or "".
std::wstring ShownTip(DWORD process) {
  for (HWND tip : ProcessWindows(process, L"tooltips_class32"))
    if (!IsBalloon(tip)) return TextOf(tip);
  return L"";
}

void MoveCursorAway() {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

}  // namespace

std::vector<std::wstring> TrayTips() {
  std::vector<std::wstring> tips;
  const DWORD process = TrayProcess();
  if (!process) return tips;
  for (HWND icon : TrayIconWindows(process)) {
    // Away first, so that an earlier tooltip is gone and this one starts afresh.
    MoveCursorAway();
    harness::WaitFor([&] { return ShownTip(process).empty(); }, 5s);
    RECT r{};
    GetWindowRect(icon, &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    int polls = 0;
    std::wstring tip;
    harness::WaitFor([&] {
      // A small move now and then, in case a warp of the cursor went unseen.
      if (polls++ % 25 == 0) SetCursorPos(x + (polls / 25) % 2, y);
      tip = ShownTip(process);
      return !tip.empty();
    }, 5s);
    if (!tip.empty()) tips.push_back(tip);
  }
  MoveCursorAway();
  return tips;
}

bool WaitForTrayTip(const std::wstring& tip, std::chrono::milliseconds deadline) {
  return harness::WaitFor(
      [&] {
        const auto tips = TrayTips();
        return std::find(tips.begin(), tips.end(), tip) != tips.end();
      },
      deadline, 200ms);
}

std::vector<std::wstring> TrayBalloons() {
  std::vector<std::wstring> texts;
  const DWORD process = TrayProcess();
  if (!process) return texts;
  for (HWND tip : ProcessWindows(process, L"tooltips_class32"))
    if (IsBalloon(tip)) texts.push_back(TextOf(tip));
  return texts;
}

bool WaitForTrayBalloon(const std::wstring& text, std::chrono::milliseconds deadline) {
  return harness::WaitFor(
      [&] {
        const auto texts = TrayBalloons();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
      },
      deadline);
}

namespace {

std::mutex g_trayCallsLock;
std::vector<TrayCall> g_trayCalls;

}  // namespace

BOOL WINAPI RecordingNotify(DWORD message, PNOTIFYICONDATAW data) {
  TrayCall call;
  call.message = message;
  call.size = data->cbSize;
  call.flags = data->uFlags;
  call.thread = GetCurrentThreadId();
  if (data->uFlags & NIF_TIP) call.tip = data->szTip;
  if (data->uFlags & NIF_INFO) {
    call.balloon = data->szInfo;
    call.balloonTitle = data->szInfoTitle;
    call.balloonFlags = data->dwInfoFlags;
  }
  {
    std::lock_guard<std::mutex> held(g_trayCallsLock);
    g_trayCalls.push_back(call);
  }
  return Shell_NotifyIconW(message, data);
}

std::vector<TrayCall> TrayCalls() {
  std::lock_guard<std::mutex> held(g_trayCallsLock);
  return g_trayCalls;
}

void ClearTrayCalls() {
  std::lock_guard<std::mutex> held(g_trayCallsLock);
  g_trayCalls.clear();
}

namespace {

void Key(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void TypeChord(const std::string& keys) {
  Key(VK_LCONTROL, false);
  Key(VK_LSHIFT, false);
  for (char c : keys) {
    Key(static_cast<WORD>(c), false);
    Key(static_cast<WORD>(c), true);
  }
  Key(VK_LSHIFT, true);
  Key(VK_LCONTROL, true);
}

TopmostPrompt::TopmostPrompt() {
  WNDCLASSEXW wc{};
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"ThunderRT6FormDC";
  if (!RegisterClassOnce(wc)) throw std::runtime_error("cannot register the prompt's class");
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  if (!Create(WS_EX_TOPMOST, L"ThunderRT6FormDC", L"Orvane Prompt", WS_POPUP | WS_CAPTION | WS_VISIBLE, width / 4,
              height / 4, width / 2, height / 2, nullptr, nullptr, GetModuleHandleW(nullptr)))
    throw std::runtime_error("cannot create the prompt stand-in");
}

LRESULT TopmostPrompt::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProcedure(message, wParam, lParam);
}

bool Above(HWND upper, HWND lower) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == upper) return true;
    if (w == lower) return false;
  }
  return false;
}

Pixels::Pixels(int width, int height, const std::function<void(HDC)>& draw)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      bits_(static_cast<size_t>(width_) * height_, 0x00FF00FFu) {
  if (bits_.empty()) return;
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  {
    const common::Bitmap bitmap(CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const common::SelectedObject selected(memory, bitmap.get());
    if (bits) {
      std::copy(bits_.begin(), bits_.end(), static_cast<uint32_t*>(bits));
      draw(memory);
      GdiFlush();
      std::copy_n(static_cast<const uint32_t*>(bits), bits_.size(), bits_.begin());
    }
  }
  DeleteDC(memory);
}

COLORREF Pixels::At(int x, int y) const {
  const uint32_t p = bits_[static_cast<size_t>(y) * width_ + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int Pixels::Count(const RECT& area, const std::function<bool(COLORREF)>& test) const {
  int n = 0;
  for (int y = std::max(0L, area.top); y < std::min(static_cast<LONG>(height_), area.bottom); ++y)
    for (int x = std::max(0L, area.left); x < std::min(static_cast<LONG>(width_), area.right); ++x)
      n += test(At(x, y)) ? 1 : 0;
  return n;
}

ScreenPixels::ScreenPixels(const RECT& r)
    : Pixels(r.right - r.left, r.bottom - r.top, [&r](HDC memory) {
        const common::WindowDC screen(nullptr);
        BitBlt(memory, 0, 0, r.right - r.left, r.bottom - r.top, screen.get(), r.left, r.top, SRCCOPY);
      }) {}

namespace {

int Distance(COLORREF a, COLORREF b) {
  return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                   std::abs(GetBValue(a) - GetBValue(b))});
}

}  // namespace

int Pixels::CountUnlike(COLORREF colour, int tolerance) const {
  return Count(RECT{0, 0, width_, height_}, [&](COLORREF c) { return Distance(c, colour) > tolerance; });
}

int Pixels::CountLike(COLORREF colour, int tolerance) const {
  return Count(RECT{0, 0, width_, height_}, [&](COLORREF c) { return Distance(c, colour) <= tolerance; });
}

}  // namespace apptest
