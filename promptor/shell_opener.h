// Opens resources through the Windows shell and process creation, and shows
// what could not run.
#pragma once

#include <windows.h>

#include <string>

#include "promptor/executor.h"

namespace promptor {

// Each failure comes back with the system's own words for it.
class ShellOpener : public Opener {
 public:
  Outcome ShellOpen(const std::string& path) override;
  Outcome ShellExplore(const std::string& path) override;
  Outcome ShellExploreSpecialFolder(int shellFolderNumber) override;
  Outcome StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder) override;
  Outcome ShellExecuteDefault(const std::string& path) override;
  bool Missing(const std::string& path) override;
};

// "Orvane Warning" with this message and the critical-stop icon; returns
// when it has been dismissed.
void ShowFailure(const std::string& message);

}  // namespace promptor
