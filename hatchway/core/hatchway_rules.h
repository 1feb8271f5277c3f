// What Hatchway starts, worked out from its command line and the product's
// uninstaller string: one Kernel per argument, each with eight blanks and
// the argument, a program bare and a document in quotes. Portable, so that
// the rules are tested natively.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hatchway {

// The longest command line one process start takes, its terminator included.
inline constexpr size_t kCommandLineLimit = 32767;

// The arguments as Kernel is to receive them. Blanks (spaces and tabs)
// separate arguments except inside double quotes; runs of them and
// arguments that hold nothing (a bare "") are skipped; a backslash is an
// ordinary character, so "C:\" stays whole. A quoted argument whose path
// ends in exactly "exe" or "EXE" loses its quotes, any other keeps them;
// one given without quotes is passed as it is.
std::vector<std::wstring> KernelArguments(std::wstring_view argumentText);

// Eight blanks where the program name would stand, then the argument.
std::wstring KernelCommandLine(std::wstring_view argument);

// The folder of the uninstaller the string names, with its trailing
// backslash: the text between its first two double quotes, cut after the
// last backslash. Nothing without a pair of quotes or without a backslash.
std::optional<std::wstring> ProgramFolderOf(std::wstring_view uninstallString);

// Where Kernel is taken from.
struct KernelLocation {
  std::wstring kernel;  // its full path; "" when none was found
  bool fromProductKey = false;
  std::wstring note;  // why another folder was taken, or why none; "" when the product key served
};

// The product key's folder when its kernel.exe is there; otherwise
// Hatchway's own folder (with its trailing backslash) when kernel.exe is
// there, with a note of why; otherwise none.
KernelLocation LocateKernel(const std::optional<std::wstring>& uninstallString, std::wstring_view ownFolder,
                            const std::function<bool(const std::wstring&)>& isFile);

}  // namespace hatchway
