// Remover: the uninstall driver. It stops Sentrix, then opens the
// product's uninstaller and the companion product's. No window, no
// message, exit code 0 whatever happens.
#include <windows.h>
#include <objbase.h>

#include "common/argtext.h"
#include "common/registry_names.h"
#include "common/win32/install_lookup.h"
#include "remover/core/uninstall_plan.h"
#include "remover/remover_steps.h"

namespace {

constexpr const wchar_t* kCompanionKey = L"SOFTWARE\\ZevuVIviv";

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace remover;
  using common::IsFile;
  using common::ReadMachineText;
  // The shell may hand the open to COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const bool silent = AsksForSilence(common::ArgumentTextOf(GetCommandLineW()));

  // A Sentrix that does not answer, or does not end in time, does not hold
  // the uninstall up: its uninstaller then meets its files in use.
  StopSentrix();

  if (auto text = ReadMachineText(common::kProductKey, L"UninstallString")) {
    if (auto launch = SplitUninstallString(*text); launch && IsFile(launch->file)) {
      if (silent) launch->parameters.append(L" /S");
      Open(*launch);
    }
  }
  if (auto folder = ReadMachineText(kCompanionKey, L"InstallDir")) {
    if (auto file = CompanionUninstallerIn(*folder); file && IsFile(*file)) Open({*file, kCompanionParameters});
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
