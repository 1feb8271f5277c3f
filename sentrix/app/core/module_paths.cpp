#include "sentrix/app/core/module_paths.h"

namespace sentrix {

ModulePaths ModulePaths::FromProgramPath(std::wstring_view programPath) {
  const size_t slash = programPath.find_last_of(L'\\');
  const std::wstring folder(slash == std::wstring_view::npos ? std::wstring_view() : programPath.substr(0, slash + 1));
  ModulePaths paths;
  paths.promptor = folder + L"promptor.exe";
  paths.help = folder + L"HELP\\INDEX.HTM";
  paths.kernel = folder + L"kernel.exe";
  paths.maintenance = folder + L"maintenance.exe";
  paths.prospects = folder + L"prospects.exe";
  paths.companion = folder + L"QUILLFEN.EXE";
  paths.folder = folder;
  return paths;
}

}  // namespace sentrix
