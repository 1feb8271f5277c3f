#include "sentrix/engine/process_programs.h"

#include <psapi.h>

#include <algorithm>

#include "common/program_path.h"
#include "common/win32/handles.h"
#include "sentrix/engine/command_lines.h"

namespace sentrix {

namespace {

// Room for 259 characters, as the module names were read.
constexpr DWORD kNameRoom = MAX_PATH;
// Room for 4,096 module handles.
constexpr DWORD kModuleRoom = 4096;

bool ImagePath(DWORD processId, std::wstring& path) {
  common::Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return false;
  std::wstring buffer(32768, L'\0');
  DWORD size = static_cast<DWORD>(buffer.size());
  if (!QueryFullProcessImageNameW(process.get(), 0, buffer.data(), &size)) return false;
  buffer.resize(size);
  path = buffer;
  return true;
}

std::vector<std::wstring> ModulePrograms(DWORD processId) {
  std::vector<std::wstring> programs;
  common::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  if (!process) return programs;
  std::vector<HMODULE> modules(kModuleRoom);
  DWORD needed = 0;
  if (!EnumProcessModules(process.get(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                          &needed))
    return programs;
  const size_t count = std::min<size_t>(needed / sizeof(HMODULE), modules.size());
  for (size_t i = 0; i < count; ++i) {
    wchar_t name[kNameRoom];
    const DWORD length = GetModuleFileNameExW(process.get(), modules[i], name, kNameRoom);
    if (length == 0) continue;
    std::wstring file(name, length);
    if (common::IsProgramModule(file)) programs.push_back(file);
  }
  return programs;
}

BOOL CALLBACK CollectProcess(HWND window, LPARAM param) {
  auto* ids = reinterpret_cast<std::vector<DWORD>*>(param);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != 0 && std::find(ids->begin(), ids->end(), processId) == ids->end()) ids->push_back(processId);
  return TRUE;  // always on to the last window
}

}  // namespace

std::vector<std::wstring> ProgramFilesOfProcess(DWORD processId) {
  if (processId == 0) return {};
  std::wstring image;
  if (ImagePath(processId, image)) {
    if (common::IsProgramModule(image)) return {image};
    return {};
  }
  return ModulePrograms(processId);
}

std::wstring ProgramOfProcess(DWORD processId) {
  std::vector<std::wstring> programs = ProgramFilesOfProcess(processId);
  return programs.empty() ? std::wstring() : programs.front();
}

std::vector<DWORD> ProcessesWithTopLevelWindows() {
  std::vector<DWORD> ids;
  EnumWindows(&CollectProcess, reinterpret_cast<LPARAM>(&ids));
  return ids;
}

}  // namespace sentrix
