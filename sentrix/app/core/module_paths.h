// The paths of the programs and files that Sentrix starts, all in its own
// folder.
#pragma once

#include <string>
#include <string_view>

namespace sentrix {

struct ModulePaths {
  std::wstring promptor;
  std::wstring help;
  std::wstring kernel;
  std::wstring maintenance;
  std::wstring prospects;
  std::wstring companion;
  std::wstring folder;  // the programs' folder, with its trailing backslash

  // From Sentrix's own full path: each file name replaces the text after
  // the last backslash. Paths are not cut to any length.
  static ModulePaths FromProgramPath(std::wstring_view programPath);
};

}  // namespace sentrix
