#include "remover/remover_steps.h"

#include <shellapi.h>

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

void Open(const Launch& launch) {
  ShellExecuteW(GetDesktopWindow(), L"open", launch.file.c_str(),
                launch.parameters.empty() ? nullptr : launch.parameters.c_str(), nullptr, SW_SHOW);
}

}  // namespace remover
