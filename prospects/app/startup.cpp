#include "prospects/app/startup.h"

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/message_box.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "prospects/app/frm_data_grid.h"
#include "store/session.h"
#include "store/win32/store_key.h"
#include "tally/tally.h"

namespace prospects {

namespace {

// A write (an activation, a cell) waits this long for another program's
// write lock before it is reported.
constexpr std::chrono::milliseconds kBusyTimeout{10000};

}  // namespace

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line is read by nobody: any start opens the one window.
  common::Handle running;
  if (common::BringForwardOrClaim(L"Local\\Orvane Prospects running", kWindowTitle, running)) return 0;

  FormOptions options;
  options.programFolder = common::ProgramFolder();
  options.themeOn = tally::Port().ThemeState();
  store::OpenOptions storeOptions;
  storeOptions.busyTimeout = kBusyTimeout;
  store::Session session(
      [folder = options.programFolder](const store::OpenOptions& o) {
        store::Database db = store::OpenStoreIn(folder, L"kernel.mdb", o);
        // The grid's orders sort every prospect: in memory, not in files.
        db.Exec("PRAGMA temp_store = MEMORY");
        return db;
      },
      storeOptions);
  options.session = &session;
  auto form = std::make_unique<FrmDataGrid>(options);
  if (!form->Create(instance)) {
    common::ReportStartFailure(L"The Prospects window cannot be created.");
    return 1;
  }
  try {
    form->OpenStore();
  } catch (const std::exception& e) {
    common::ReportStartFailure(common::Widen(e.what()));
    return 1;
  }
  form->Show();
  const int code = form->RunMessages();
  form.reset();
  return code;
}

}  // namespace prospects
