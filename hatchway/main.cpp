// Hatchway: the wizard launcher. Every path on its command line goes to
// Kernel's resource wizard, one Kernel per path. It shows nothing and ends
// with 0 whatever happens; why it took Kernel from its own folder, or
// started nothing, goes to the debugger's output.
#include <windows.h>

#include <string>
#include <vector>

#include "common/argtext.h"
#include "common/registry_names.h"
#include "common/win32/install_lookup.h"
#include "common/win32/paths.h"
#include "common/win32/process.h"
#include "hatchway/core/hatchway_rules.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::wstring> arguments = hatchway::KernelArguments(common::ArgumentTextOf(GetCommandLineW()));
  if (arguments.empty()) return 0;
  const hatchway::KernelLocation location =
      hatchway::LocateKernel(common::ReadMachineText(common::kProductKey, L"UninstallString"),
                             common::ProgramFolder() + L"\\", common::IsFile);
  if (!location.note.empty()) OutputDebugStringW((location.note + L"\n").c_str());
  if (location.kernel.empty()) return 0;
  // Hatchway was started by the program in front (the shell's Send To):
  // that right passes on, so that each wizard comes to the front.
  AllowSetForegroundWindow(ASFW_ANY);
  // Each Kernel shows its wizard; one that cannot start is passed over.
  common::StartOptions start;
  start.priority = HIGH_PRIORITY_CLASS;
  start.show = SW_SHOW;
  for (const std::wstring& argument : arguments)
    common::StartProgram(location.kernel, hatchway::KernelCommandLine(argument), start);
  return 0;
}
