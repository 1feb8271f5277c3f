#include "maintenance/app/startup.h"

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/message_box.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "maintenance/app/frm_data_grid.h"
#include "store/session.h"
#include "store/win32/store_key.h"
#include "tally/tally.h"

namespace maintenance {

namespace {

// A write waits this long for another program's write lock before it is
// reported; the window is not held longer.
constexpr std::chrono::milliseconds kBusyTimeout{3000};

}  // namespace

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line changes nothing: any start opens the one window.
  common::Handle running;
  if (common::BringForwardOrClaim(L"Local\\Orvane Maintenance running", kWindowTitle, running)) return 0;

  const std::wstring folder = common::ProgramFolder();
  store::OpenOptions storeOptions;
  storeOptions.busyTimeout = kBusyTimeout;
  store::Session session(
      [folder](const store::OpenOptions& o) { return store::OpenStoreIn(folder, L"kernel.mdb", o); }, storeOptions);
  try {
    session.db();
  } catch (const std::exception& e) {
    common::ReportStartFailure(common::Widen(e.what()));
    return 1;
  }

  FormOptions options;
  options.programFolder = folder;
  options.themeOn = tally::Port().ThemeState();
  options.session = &session;
  auto form = std::make_unique<FrmDataGrid>(options);
  if (!form->Create(instance)) {
    common::ReportStartFailure(L"The Maintenance window cannot be created.");
    return 1;
  }
  form->Show();
  const int code = form->RunMessages();
  form.reset();
  return code;
}

}  // namespace maintenance
