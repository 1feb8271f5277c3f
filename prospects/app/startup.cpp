#include "prospects/app/startup.h"

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/forms.h"
#include "common/win32/handles.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "prospects/app/frm_data_grid.h"
#include "store/win32/store_key.h"
#include "tally/tally.h"

namespace prospects {

bool BringRunningWindowForward() {
  HWND window = FindWindowW(common::kFormClass, kWindowTitle);
  if (!window) return false;
  common::BringForward(window);
  return true;
}

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line is read by nobody: any start opens the one window.
  common::Handle running;
  if (common::BringForwardOrClaim(L"Local\\Orvane Prospects running", &BringRunningWindowForward, running)) return 0;

  FormOptions options;
  options.programFolder = common::ProgramFolder();
  options.themeOn = tally::Port().ThemeState();
  options.openStore = [folder = options.programFolder] { return store::OpenStoreIn(folder); };
  auto form = std::make_unique<FrmDataGrid>(options);
  if (!form->Create(instance)) {
    MessageBoxW(nullptr, L"The Prospects window cannot be created.", common::kGridMessageTitle, MB_OK | MB_ICONERROR);
    return 1;
  }
  try {
    form->OpenStore();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, common::Widen(e.what()).c_str(), common::kGridMessageTitle, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 1;
  }
  form->Show();
  const int code = form->RunMessages();
  form.reset();
  return code;
}

}  // namespace prospects
