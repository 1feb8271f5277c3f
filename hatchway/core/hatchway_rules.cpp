#include "hatchway/core/hatchway_rules.h"

#include "common/program_path.h"

namespace hatchway {

namespace {

constexpr std::wstring_view kKernelFile = L"kernel.exe";
constexpr std::wstring_view kBlanks = L"        ";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> KernelArguments(std::wstring_view text) {
  std::vector<std::wstring> arguments;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size()) break;
    std::wstring path;
    bool quoted = false, inQuotes = false;
    for (; i < text.size() && (inQuotes || !IsBlank(text[i])); ++i) {
      if (text[i] == L'"') {
        inQuotes = !inQuotes;
        quoted = true;
      } else {
        path += text[i];
      }
    }
    if (path.empty()) continue;
    std::wstring argument = quoted && !common::EndsInExe(path, common::ExeCase::kAllLowerOrUpper) ? L"\"" + path + L"\"" : path;
    // Never more than one process start can take.
    if (kBlanks.size() + argument.size() < kCommandLineLimit) arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::wstring KernelCommandLine(std::wstring_view argument) { return std::wstring(kBlanks) + std::wstring(argument); }

std::optional<std::wstring> ProgramFolderOf(std::wstring_view text) {
  const size_t open = text.find(L'"');
  if (open == std::wstring_view::npos) return std::nullopt;
  const size_t close = text.find(L'"', open + 1);
  if (close == std::wstring_view::npos) return std::nullopt;
  const std::wstring_view program = text.substr(open + 1, close - open - 1);
  const size_t slash = program.rfind(L'\\');
  if (slash == std::wstring_view::npos) return std::nullopt;
  return std::wstring(program.substr(0, slash + 1));
}

KernelLocation LocateKernel(const std::optional<std::wstring>& uninstallString, std::wstring_view ownFolder,
                            const std::function<bool(const std::wstring&)>& isFile) {
  KernelLocation location;
  std::wstring why;
  if (!uninstallString) {
    why = L"the product key holds no \"UninstallString\"";
  } else if (const std::optional<std::wstring> folder = ProgramFolderOf(*uninstallString); !folder) {
    why = L"its \"UninstallString\" names no folder";
  } else if (const std::wstring kernel = *folder + std::wstring(kKernelFile); isFile(kernel)) {
    location.kernel = kernel;
    location.fromProductKey = true;
    return location;
  } else {
    why = L"the folder its \"UninstallString\" names, " + *folder + L", holds no kernel.exe";
  }
  const std::wstring own = std::wstring(ownFolder) + std::wstring(kKernelFile);
  if (isFile(own)) {
    location.kernel = own;
    location.note = L"Hatchway: " + why + L"; Kernel is taken from Hatchway's own folder, " + std::wstring(ownFolder);
  } else {
    location.note = L"Hatchway: " + why + L", and Hatchway's own folder, " + std::wstring(ownFolder) +
                    L", holds no kernel.exe either: nothing is started";
  }
  return location;
}

}  // namespace hatchway
