// The common file dialog as the simple-command editor's choosers use it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kernel {

struct FileChoice {
  std::wstring title;
  std::string filter;       // "Name|pattern|Name|pattern", as the editor builds it
  std::string initialFile;  // the pattern the dialog opens with
  bool multiSelect = false;
};

// The chosen file, or for a multiple selection the folder followed by the
// chosen names (or the one path); empty when the user cancels or the dialog
// fails.
std::vector<std::string> ChooseFiles(HWND owner, const FileChoice& choice);

}  // namespace kernel
