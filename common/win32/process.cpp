#include "common/win32/process.h"

#include <vector>

#include "common/win32/handles.h"

namespace common {

bool StartProgram(const std::wstring& program, const std::wstring& commandLine, const StartOptions& options) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (options.hidden || options.show >= 0) {
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(options.hidden ? SW_HIDE : options.show);
  }
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');  // CreateProcessW may write into its command line
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, options.inheritHandles, options.priority,
                      nullptr, options.folder, &si, &pi))
    return false;
  // Let go at once: the caller never waits for what it started.
  Handle thread(pi.hThread), process(pi.hProcess);
  return true;
}

}  // namespace common
