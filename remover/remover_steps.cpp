#include "remover/remover_steps.h"

#include <shellapi.h>

#include <vector>

#include "common/win32/handles.h"

namespace remover {

StopResult StopSentrix(const StopDeadlines& deadlines) {
  const HWND window = FindWindowW(L"sentrix", nullptr);
  if (!window) return StopResult::kNotRunning;
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // Opened before the message, so that the process id cannot name another
  // process by the time it is waited on.
  const common::Handle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL,
                           static_cast<UINT>(deadlines.answer.count()), &result))
    return StopResult::kNoAnswer;
  if (!process) return StopResult::kStillRunning;
  return WaitForSingleObject(process.get(), static_cast<DWORD>(deadlines.end.count())) == WAIT_OBJECT_0
             ? StopResult::kEnded
             : StopResult::kStillRunning;
}

std::optional<std::wstring> ReadMachineText(const wchar_t* subKey, const wchar_t* value) {
  common::RegKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, subKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS)
    return std::nullopt;
  // RRF_RT_REG_SZ takes an expandable value too, expanded. The size can
  // change between two calls (and an expansion is only known on reading):
  // ask again until it fits.
  std::vector<wchar_t> text;
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LONG rc = RegGetValueW(key.get(), nullptr, value, RRF_RT_REG_SZ, nullptr,
                                 text.empty() ? nullptr : text.data(), &bytes);
    if (rc == ERROR_SUCCESS && !text.empty()) {
      const size_t chars = bytes / sizeof(wchar_t);
      std::wstring out(text.data(), chars < text.size() ? chars : text.size());
      while (!out.empty() && out.back() == L'\0') out.pop_back();
      return out;
    }
    if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return std::nullopt;
    text.assign(bytes / sizeof(wchar_t) + 2, L'\0');
  }
  return std::nullopt;
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Open(const Launch& launch) {
  ShellExecuteW(GetDesktopWindow(), L"open", launch.file.c_str(),
                launch.parameters.empty() ? nullptr : launch.parameters.c_str(), nullptr, SW_SHOW);
}

}  // namespace remover
