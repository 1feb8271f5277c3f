#include "common/program_path.h"

#include "common/text_rules.h"

namespace common {

namespace {

template <typename Char>
bool EndsInExeOf(std::basic_string_view<Char> path, ExeCase exeCase) {
  if (path.size() < 3) return false;
  const std::basic_string_view<Char> end = path.substr(path.size() - 3);
  auto is = [&](const char* word) {
    for (size_t i = 0; i < 3; ++i)
      if (end[i] != static_cast<Char>(word[i])) return false;
    return true;
  };
  if (is("exe") || is("EXE")) return true;
  if (exeCase == ExeCase::kAllLowerOrUpper) return false;
  for (size_t i = 0; i < 3; ++i) {
    const Char c = end[i];
    const char want = "exe"[i];
    if (c != static_cast<Char>(want) && c != static_cast<Char>(want - 'a' + 'A')) return false;
  }
  return true;
}

// The path with "/" made "\" and its letters folded, for comparing.
std::string Folded(std::string_view path) {
  std::string out = AsciiLowered(path);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string_view Unquoted(std::string_view path) {
  path = TrimBlanks(path);
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

bool EndsInExe(std::string_view path, ExeCase exeCase) { return EndsInExeOf(path, exeCase); }
bool EndsInExe(std::wstring_view path, ExeCase exeCase) { return EndsInExeOf(path, exeCase); }

bool NamesProgram(std::string_view text) {
  if (EndsInExe(text)) return true;
  const size_t semicolon = text.find(';');
  return semicolon != std::string_view::npos && EndsInExe(text.substr(0, semicolon));
}

bool IsProgramModule(std::wstring_view fileName) {
  if (fileName.size() < 3) return false;
  const wchar_t c = fileName[fileName.size() - 3];
  return c == L'e' || c == L'E';
}

std::string ProgramNameOfPath(std::string_view path) {
  const size_t slash = path.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (size_t i = 0; i + 4 <= name.size(); ++i) {
    const std::string_view four = name.substr(i, 4);
    if (four == ".EXE" || four == ".exe") return std::string(name.substr(0, i));
  }
  return std::string(name);
}

bool IsOrvaneProgram(std::string_view path, std::string_view installFolder) {
  std::string folder = Folded(Unquoted(installFolder));
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  if (folder.empty()) return false;
  const std::string file = Folded(Unquoted(path));
  const size_t slash = file.rfind('\\');
  if (slash == std::string::npos) return false;
  // Doubled separators ("C:\Orvane\\kernel.exe") still name the same folder.
  std::string_view fileFolder = std::string_view(file).substr(0, slash);
  while (!fileFolder.empty() && fileFolder.back() == '\\') fileFolder.remove_suffix(1);
  if (fileFolder != folder) return false;
  const std::string_view name = std::string_view(file).substr(slash + 1);
  for (std::string_view own : kOrvaneProgramFiles)
    if (name == own) return true;
  return false;
}

}  // namespace common
