#include "maintenance/app/startup.h"

#include <sqlite3.h>

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_data_grid.h"
#include "store/last_run.h"
#include "store/win32/store_key.h"
#include "tally/tally.h"

namespace maintenance {

namespace {

// A write waits this long for another program's write lock before it is
// reported; the window is not held longer.
constexpr int kBusyTimeoutMs = 3000;

void Fail(const std::string& text) {
  MessageBoxW(nullptr, common::Widen(text).c_str(), kMessageTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace

bool BringRunningWindowForward() {
  HWND window = FindWindowW(common::kFormClass, kWindowTitle);
  if (!window) return false;
  // While the batch editor is open, it is the window to work in.
  HWND front = GetLastActivePopup(window);
  common::BringForward(window, front && IsWindowVisible(front) ? front : window);
  return true;
}

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line changes nothing: any start opens the one window.
  common::Handle running;
  if (common::BringForwardOrClaim(L"Local\\Orvane Maintenance running", &BringRunningWindowForward, running)) return 0;

  const std::wstring folder = common::ProgramFolder();
  std::unique_ptr<store::Database> db;
  try {
    db = std::make_unique<store::Database>(store::OpenStoreIn(folder));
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
  const int code = form->RunMessages();
  form.reset();
  return code;
}

}  // namespace maintenance
