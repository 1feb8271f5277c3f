// Remover: the uninstall driver. It opens the product's uninstaller (with
// the switches it was given) and the companion product's; Sentrix is
// stopped first when the uninstall is silent, and otherwise by the product's
// uninstaller once the user has confirmed. No window, no message, exit code
// 0 whatever happens.
#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "common/argtext.h"
#include "common/registry_names.h"
#include "common/text_rules.h"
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
  const std::wstring arguments = common::ArgumentTextOf(GetCommandLineW());
  const std::wstring switches(common::TrimBlanks(std::wstring_view(arguments)));
  const bool silent = AsksForSilence(switches);

  std::optional<Launch> product;
  if (auto text = ReadMachineText(common::kProductKey, L"UninstallString")) {
    if (auto launch = SplitUninstallString(*text); launch && IsFile(launch->file)) product = *launch;
  }
  // The product's uninstaller asks its questions first and stops Sentrix
  // itself once the user has said yes, so that a cancelled uninstall leaves
  // Orvane running. Without a question to ask (silent), or without that
  // uninstaller, Sentrix is stopped here. A Sentrix that does not answer,
  // or does not end in time, does not hold the uninstall up: its
  // uninstaller then meets its files in use.
  if (silent || !product) StopSentrix();

  if (product) {
    // Remover's own switches (/S, /REMOVESTORE ...) are handed on as given.
    if (!switches.empty()) product->parameters.append(L" ").append(switches);
    Open(*product);
  }
  if (auto folder = ReadMachineText(kCompanionKey, L"InstallDir")) {
    if (auto file = CompanionUninstallerIn(*folder); file && IsFile(*file)) Open({*file, kCompanionParameters});
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}
