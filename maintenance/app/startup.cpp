#include "maintenance/app/startup.h"

#include <sqlite3.h>

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"
#include "common/win32/paths.h"
#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_data_grid.h"
#include "store/last_run.h"
#include "tally/tally.h"

namespace maintenance {

namespace {

// How long a second start waits for the window of a first one that is
// still starting.
constexpr DWORD kFirstWindowWaitMs = 10000;
// A write waits this long for another program's write lock before it is
// reported; the window is not held longer.
constexpr int kBusyTimeoutMs = 3000;

int RunMessages(FrmDataGrid& form) {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (form.PreTranslate(msg)) continue;
    if (form.hwnd() && IsDialogMessageW(form.hwnd(), &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

void Fail(const std::string& text) {
  MessageBoxW(nullptr, common::Widen(text).c_str(), kMessageTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

bool BringRunningWindowForward() {
  HWND window = FindWindowW(kFormClass, kWindowTitle);
  if (!window) return false;
  ShowWindow(window, SW_SHOWNORMAL);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // While the batch editor is open, it is the window to work in.
  HWND front = GetLastActivePopup(window);
  SetForegroundWindow(front && IsWindowVisible(front) ? front : window);
  return true;
}

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line changes nothing: any start opens the one window.
  if (BringRunningWindowForward()) return 0;
  // Two starts at once: the second waits for the first one's window.
  common::Handle running(CreateMutexW(nullptr, FALSE, L"Local\\Orvane Maintenance running"));
  if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
    for (DWORD waited = 0; waited < kFirstWindowWaitMs; waited += 50) {
      if (BringRunningWindowForward()) return 0;
      Sleep(50);
    }
  }

  const std::wstring folder = common::ProgramFolder();
  std::unique_ptr<store::Database> db;
  try {
    db = std::make_unique<store::Database>(common::OpenStoreIn(folder));
    sqlite3_busy_timeout(db->handle(), kBusyTimeoutMs);
    // Once per store: the Log's summary, so that a last run is a look-up.
    store::EnsureLastRuns(*db);
  } catch (const std::exception& e) {
    Fail(e.what());
    return 1;
  }

  FormOptions options;
  options.programFolder = folder;
  options.themeOn = tally::Port().ThemeState();
  options.db = db.get();
  auto form = std::make_unique<FrmDataGrid>(options);
  if (!form->Create(instance)) {
    Fail("The Maintenance window cannot be created.");
    return 1;
  }
  form->Show();
  const int code = RunMessages(*form);
  form.reset();
  return code;
}

}  // namespace maintenance
