#include "sentrix/engine/command_runs.h"

#include <string_view>
#include <utility>

#include "common/id_list.h"
#include "sentrix/engine/command_lines.h"
#include "sentrix/engine/process_programs.h"

namespace sentrix {

namespace {

// Room for a window title of 259 characters.
constexpr int kTitleRoom = 260;

}  // namespace

void CommandRuns::RunShortcut(const std::string& ids) {
  // Rebuilt from the ids themselves, so nothing but "-" and digits reaches
  // Promptor's command line.
  const RunJob::Sound sound = host_.Options().beepOn ? RunJob::kChimes : RunJob::kPause;
  QueuePromptor(PromptorCommandLines(common::ParseIdList(ids)), kRunShortcut, sound, sound);
}

void CommandRuns::RunDue(const std::vector<int32_t>& ids) {
  // The sound goes with the run, not with each start; no pause without it.
  const bool beepOn = host_.Options().beepOn;
  QueuePromptor(PromptorCommandLines(ids), kRunScheduled, beepOn ? RunJob::kChimes : RunJob::kNoSound,
                RunJob::kNoSound);
}

void CommandRuns::QueuePromptor(const std::vector<std::wstring>& lines, RunKind kind, RunJob::Sound first,
                                RunJob::Sound rest) {
  if (lines.empty()) return;
  const ProgramPaths paths = host_.Paths();
  host_.ShowBusyIcon();
  for (size_t i = 0; i < lines.size(); ++i) {
    RunJob job;
    job.kind = kind;
    job.sound = i == 0 ? first : rest;
    job.program = paths.promptor;
    job.commandLine = lines[i];
    job.hidden = true;
    job.refreshKernel = kind == kRunScheduled && i + 1 == lines.size();
    Queue(std::move(job));
  }
}

void CommandRuns::StartWizardForForegroundWindow() {
  HWND foreground = GetForegroundWindow();
  DWORD processId = 0;
  if (foreground) GetWindowThreadProcessId(foreground, &processId);
  if (processId == 0) return;
  wchar_t title[kTitleRoom] = L"";
  const int length = GetWindowTextW(foreground, title, kTitleRoom);
  const std::wstring program = ProgramOfProcess(processId);
  if (program.empty()) return;
  const ProgramPaths paths = host_.Paths();
  RunJob job;
  job.kind = kRunWizard;
  job.program = paths.kernel;
  job.commandLine = KernelWizardCommandLine(program, std::wstring_view(title, length > 0 ? length : 0));
  job.folder = paths.programsFolder;
  Queue(std::move(job));
}

void CommandRuns::Queue(RunJob job) {
  if (job.kind != kRunWizard) ++busyRuns_;
  worker_.Queue(std::move(job));
}

void CommandRuns::OnRunDone(RunKind kind) {
  if (kind == kRunWizard) return;
  if (busyRuns_ > 0) --busyRuns_;
  if (busyRuns_ == 0) host_.ShowIdleIcon();
}

}  // namespace sentrix
