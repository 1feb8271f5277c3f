#include "remover/core/uninstall_plan.h"

#include "common/text_rules.h"

namespace remover {

namespace {

constexpr bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
constexpr bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Length of the root of an absolute path ("X:\" or "\\server\share\"),
// or 0 when the path is not absolute.
size_t RootLength(std::wstring_view path) {
  if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return 3;
  if (path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2])) {
    // "\\server\share": the share belongs to the root.
    size_t i = 2;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (i >= path.size()) return 0;  // a server without a share
    ++i;
    const size_t share = i;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (i == share) return 0;
    return i < path.size() ? i + 1 : i;
  }
  return 0;
}

bool IsAbsolutePath(std::wstring_view path) { return RootLength(path) != 0; }

}  // namespace

std::optional<Launch> SplitUninstallString(std::wstring_view text) {
  const size_t open = text.find(L'"');
  if (open == std::wstring_view::npos) return std::nullopt;
  const size_t close = text.find(L'"', open + 1);
  Launch launch;
  if (close == std::wstring_view::npos) {
    launch.file = std::wstring(text.substr(open + 1));
  } else {
    launch.file = std::wstring(text.substr(open + 1, close - open - 1));
    launch.parameters = std::wstring(text.substr(close + 1));
  }
  if (!IsAbsolutePath(launch.file)) return std::nullopt;
  return launch;
}

bool IsAbsoluteFolderBelowRoot(std::wstring_view folder) {
  const size_t root = RootLength(folder);
  if (root == 0) return false;
  for (size_t i = root; i < folder.size(); ++i)
    if (!IsSeparator(folder[i])) return true;
  return false;
}

std::optional<std::wstring> CompanionUninstallerIn(std::wstring_view installDir) {
  if (!IsAbsoluteFolderBelowRoot(installDir)) return std::nullopt;
  while (!installDir.empty() && IsSeparator(installDir.back())) installDir.remove_suffix(1);
  std::wstring path(installDir);
  path.append(L"\\").append(kCompanionUninstaller);
  return path;
}

bool AsksForSilence(std::wstring_view argumentText) {
  size_t i = 0;
  while (i < argumentText.size()) {
    while (i < argumentText.size() && common::IsBlank(argumentText[i])) ++i;
    const size_t start = i;
    while (i < argumentText.size() && !common::IsBlank(argumentText[i])) ++i;
    const std::wstring_view word = argumentText.substr(start, i - start);
    if (word == L"/S" || word == L"/s") return true;
  }
  return false;
}

}  // namespace remover
