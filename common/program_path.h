// Whether a path names a program, in the forms the programs read it, and
// whether it is one of Orvane's own programs. One home, so that Kernel,
// Hatchway, Sentrix and Prospects agree on every path.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace common {

// How the "exe" ending of a path is read.
enum class ExeCase {
  kAny,               // "exe" in any letter case: Kernel's reading of its command line
  kAllLowerOrUpper,   // only "exe" or "EXE": a "Setup.Exe" handed on to Kernel is quoted like a document
};

// The last three characters of the path are "exe", read as `exeCase` says.
bool EndsInExe(std::string_view path, ExeCase exeCase = ExeCase::kAny);
bool EndsInExe(std::wstring_view path, ExeCase exeCase = ExeCase::kAny);

// The text names a program: it ends in "exe", or the three characters
// before its first ";" are "exe" (a program path, ";" and a window title);
// letter case ignored.
bool NamesProgram(std::string_view text);

// Of the modules of a process, the one that is its program: its third
// character from the end is "e" or "E" (the "e" of ".exe").
bool IsProgramModule(std::wstring_view fileName);

// The name of a program path: what follows the last backslash, cut before
// the first ".EXE" or ".exe" (other letter cases stay, so "Tool.Exe" is its
// own name).
std::string ProgramNameOfPath(std::string_view path);

// The file names of Orvane's own programs.
inline constexpr std::array<std::string_view, 8> kOrvaneProgramFiles = {
    "promptor.exe", "sentrix.exe", "kernel.exe",   "maintenance.exe",
    "prospects.exe", "hatchway.exe", "remover.exe", "storetool.exe"};

// The path is one of Orvane's own programs in the install folder: the file
// is one of kOrvaneProgramFiles and its folder is installFolder (with or
// without its trailing backslash). Letter case is ignored the way the file
// system ignores it for ASCII letters; "/" counts as "\"; double quotes
// around the path are dropped. False for an empty install folder.
bool IsOrvaneProgram(std::string_view path, std::string_view installFolder);

}  // namespace common
