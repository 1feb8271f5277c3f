#include "common/paths.h"

namespace common {

std::string FolderOfPath(std::string_view path) {
  auto slash = path.rfind('\\');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::wstring FolderOfPath(std::wstring_view path) {
  auto slash = path.rfind(L'\\');
  return slash == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, slash + 1));
}

}  // namespace common
