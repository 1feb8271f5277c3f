#include "prospects/app/startup.h"

#include <memory>

#include "common/win32/dpi.h"
#include "common/win32/handles.h"
#include "common/win32/paths.h"
#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "prospects/app/frm_data_grid.h"
#include "tally/tally.h"

namespace prospects {

namespace {

// How long a second start waits for the window of a first one that is
// still starting.
constexpr DWORD kFirstWindowWaitMs = 10000;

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

}  // namespace

bool BringRunningWindowForward() {
  HWND window = FindWindowW(kFormClass, kWindowTitle);
  if (!window) return false;
  ShowWindow(window, SW_SHOWNORMAL);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  return true;
}

int StartUp(HINSTANCE instance) {
  common::MakeDpiAware();
  // The command line is read by nobody: any start opens the one window.
  if (BringRunningWindowForward()) return 0;
  // Two starts at once: the second waits for the first one's window.
  common::Handle running(CreateMutexW(nullptr, FALSE, L"Local\\Orvane Prospects running"));
  if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
    for (DWORD waited = 0; waited < kFirstWindowWaitMs; waited += 50) {
      if (BringRunningWindowForward()) return 0;
      Sleep(50);
    }
  }

  FormOptions options;
  options.programFolder = common::ProgramFolder();
  options.themeOn = tally::Port().ThemeState();
  options.openStore = [folder = options.programFolder] { return common::OpenStoreIn(folder); };
  auto form = std::make_unique<FrmDataGrid>(options);
  if (!form->Create(instance)) {
    MessageBoxW(nullptr, L"The Prospects window cannot be created.", L"Orvane", MB_OK | MB_ICONERROR);
    return 1;
  }
  try {
    form->OpenStore();
  } catch (const std::exception& e) {
    MessageBoxW(nullptr, common::Widen(e.what()).c_str(), L"Orvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    return 1;
  }
  form->Show();
  const int code = RunMessages(*form);
  form.reset();
  return code;
}

}  // namespace prospects
