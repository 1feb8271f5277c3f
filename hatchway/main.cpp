// Hatchway: the wizard launcher. Every path on its command line goes to
// Kernel's resource wizard, one Kernel per path. It shows nothing and ends
// with 0 whatever happens; why it took Kernel from its own folder, or
// started nothing, goes to the debugger's output.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "common/argtext.h"
#include "common/win32/handles.h"
#include "common/win32/paths.h"
#include "common/win32/process.h"
#include "hatchway/core/hatchway_rules.h"

namespace {

constexpr const wchar_t* kProductKey = L"Software\\Corvel\\Orvane\\2.0.0";

// "UninstallString" in the 32-bit view, where the 32-bit installer writes,
// read with the query right alone (enough for any account). An expandable
// value comes expanded, and the text is always terminated. Its size may
// change between two calls, so the read is tried again until it fits.
std::optional<std::wstring> ReadUninstallString() {
  common::RegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<wchar_t> text;
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LONG rc = RegGetValueW(key.get(), nullptr, L"UninstallString", RRF_RT_REG_SZ, nullptr,
                                 text.empty() ? nullptr : text.data(), &bytes);
    if (rc == ERROR_SUCCESS && !text.empty()) return std::wstring(text.data());
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return std::nullopt;
    text.assign(bytes / sizeof(wchar_t) + 2, L'\0');
  }
  return std::nullopt;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::wstring> arguments = hatchway::KernelArguments(common::ArgumentTextOf(GetCommandLineW()));
  if (arguments.empty()) return 0;
  const hatchway::KernelLocation location =
      hatchway::LocateKernel(ReadUninstallString(), common::ProgramFolder() + L"\\", IsFile);
  if (!location.note.empty()) OutputDebugStringW((location.note + L"\n").c_str());
  if (location.kernel.empty()) return 0;
  // Hatchway was started by the program in front (the shell's Send To):
  // that right passes on, so that each wizard comes to the front.
  AllowSetForegroundWindow(ASFW_ANY);
  // Each Kernel shows its wizard; one that cannot start is passed over.
  common::StartOptions start;
  start.priority = HIGH_PRIORITY_CLASS;
  start.show = SW_SHOW;
  for (const std::wstring& argument : arguments)
    common::StartProgram(location.kernel, hatchway::KernelCommandLine(argument), start);
  return 0;
}
