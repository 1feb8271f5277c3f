// Opens resources through the Windows shell and process creation.
#pragma once

#include "promptor/executor.h"

namespace promptor {

class ShellOpener : public Opener {
 public:
  void ShellOpen(const std::string& path) override;
  void ShellExplore(const std::string& path) override;
  void ShellExploreSpecialFolder(int shellFolderNumber) override;
  bool StartProcess(const std::string& program, const std::string& commandLine, const std::string& folder) override;
  bool ShellExecuteDefault(const std::string& path) override;
  void ReportFailure(const std::string& userCommand) override;
};

}  // namespace promptor
