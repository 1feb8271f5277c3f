#include "sentrix/engine/dispatch_worker.h"

#include <mmsystem.h>

#include <chrono>
#include <vector>

#include "common/win32/process.h"
#include "sentrix/engine/engine_messages.h"
#include "sentrix/engine/kernel_refresh.h"

namespace sentrix {

namespace {

// A job is a sound of a few seconds, a process start and a refresh bounded
// by its own timeout; one that hangs past this is left to end with Sentrix.
constexpr std::chrono::seconds kFinishDeadline{20};

}  // namespace

DispatchWorker::~DispatchWorker() { worker_.Stop(common::Worker::Queued::kFinish, kFinishDeadline); }

void DispatchWorker::Queue(RunJob job) {
  worker_.Post([notify = notify_, job = std::move(job)] { Execute(notify, job); });
}

void DispatchWorker::Execute(HWND notify, const RunJob& job) {
  switch (job.sound) {
    case RunJob::kChimes:
      // Synchronous, with the default sound when the file is not found.
      PlaySoundW(L"chimes.wav", nullptr, SND_SYNC);
      break;
    case RunJob::kPause:
      Sleep(kPauseMs);
      break;
    case RunJob::kNoSound:
      break;
  }
  if (job.keepProcess) {
    StartKept(notify, job);
    return;
  }
  common::StartOptions options;
  options.priority = HIGH_PRIORITY_CLASS;
  options.hidden = job.hidden;
  options.show = SW_SHOW;
  options.folder = job.folder.empty() ? nullptr : job.folder.c_str();
  // A failed start is not reported; the icon goes back to idle all the same.
  common::StartProgram(job.program, job.commandLine, options);
  PostMessageW(notify, kMsgRunDone, job.kind, 0);
  if (job.refreshKernel) RefreshKernel();
}

void DispatchWorker::StartKept(HWND notify, const RunJob& job) {
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = static_cast<WORD>(job.hidden ? SW_HIDE : SW_SHOW);
  PROCESS_INFORMATION pi{};
  std::vector<wchar_t> line(job.commandLine.begin(), job.commandLine.end());
  line.push_back(L'\0');  // CreateProcessW may write into its command line
  HANDLE process = nullptr;
  if (CreateProcessW(job.program.c_str(), line.data(), nullptr, nullptr, FALSE, HIGH_PRIORITY_CLASS, nullptr,
                     job.folder.empty() ? nullptr : job.folder.c_str(), &si, &pi)) {
    CloseHandle(pi.hThread);
    process = pi.hProcess;
  }
  // The window owns the handle from here; one it can no longer take is closed.
  if (!PostMessageW(notify, kMsgWizardStarted, job.kind, reinterpret_cast<LPARAM>(process)) && process)
    CloseHandle(process);
}

}  // namespace sentrix
