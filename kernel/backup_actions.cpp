#include "kernel/backup_actions.h"

#include <commdlg.h>

#include <optional>
#include <stdexcept>

#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "kernel/backup_progress.h"
#include "kernel/resource.h"
#include "store/storetool/transfer.h"
#include "store/storetool/transfer_file.h"
#include "store/win32/store_key.h"

namespace kernel {

namespace {

constexpr const wchar_t* kTitle = L"Orvane";
constexpr const wchar_t* kFilter = L"Orvane commands (*.json)\0*.json\0All files (*.*)\0*.*\0";
// A merge's report names this many skipped commands at most.
constexpr size_t kSkippedNamed = 15;

// Paths, commands' texts and the store's reasons: kept inside the screen.
int Tell(HWND owner, const std::wstring& text, UINT type) {
  return common::ShowMessageBox(owner, text, kTitle, type | MB_SETFOREGROUND);
}

std::wstring Count(size_t n) { return std::to_wstring(n) + (n == 1 ? L" command" : L" commands"); }

std::wstring ChooseFile(HWND owner, bool save) {
  std::wstring buffer(32768, L'\0');
  if (save) {
    const std::wstring suggested = L"orvane-commands.json";
    suggested.copy(buffer.data(), suggested.size());
  }
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = kFilter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = save ? kExportDialogTitle : kImportDialogTitle;
  ofn.lpstrDefExt = L"json";
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return {};
  return std::wstring(buffer.c_str());
}

// A connection of the work's own: the window's stays free for the window.
store::Database OpenForWork(const ModStructs& state) { return store::OpenStoreIn(state.programFolder); }

std::wstring SkippedReport(const storetool::ImportCounts& counts) {
  std::wstring text;
  for (size_t i = 0; i < counts.skipped.size() && i < kSkippedNamed; ++i) {
    const auto& s = counts.skipped[i];
    text += L"\n\"" + common::Widen(s.text) + L"\": " + common::Widen(s.Reason());
  }
  if (counts.skipped.size() > kSkippedNamed)
    text += L"\n… and " + std::to_wstring(counts.skipped.size() - kSkippedNamed) + L" more.";
  return text;
}

}  // namespace

void AppendBackupItems(HMENU menu) {
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, IDM_EXPORT_COMMANDS, L"&Export commands\u2026");
  AppendMenuW(menu, MF_STRING, IDM_IMPORT_COMMANDS, L"&Import commands\u2026");
}

BackupOutcome ExportCommandsFromMenu(HWND owner, ModStructs& state) {
  const std::wstring file = ChooseFile(owner, true);
  if (file.empty()) return BackupOutcome::kCancelled;
  return ExportCommandsTo(owner, state, file);
}

BackupOutcome ImportCommandsFromMenu(HWND owner, ModStructs& state) {
  const std::wstring file = ChooseFile(owner, false);
  if (file.empty()) return BackupOutcome::kCancelled;
  return ImportCommandsFrom(owner, state, file);
}

BackupOutcome ExportCommandsTo(HWND owner, ModStructs& state, const std::wstring& file) {
  size_t exported = 0;
  try {
    const size_t present = static_cast<size_t>(state.db->QueryInt("SELECT count(*) FROM Commands").value_or(0));
    RunWithProgress(owner, kExportDialogTitle, L"Exporting " + Count(present),
                    [&](const storetool::Progress& progress) {
                      auto db = OpenForWork(state);
                      const auto out = storetool::ExportCommands(db, progress);
                      storetool::WriteExportFile(file, out.document);
                      exported = out.commands;
                    });
  } catch (const std::exception& e) {
    Tell(owner, L"The commands were not exported: " + common::Widen(e.what()), MB_OK | MB_ICONWARNING);
    return BackupOutcome::kFailed;
  }
  Tell(owner, L"Exported " + Count(exported) + L" to " + file + L".", MB_OK | MB_ICONINFORMATION);
  return BackupOutcome::kDone;
}

BackupOutcome ImportCommandsFrom(HWND owner, ModStructs& state, const std::wstring& file) {
  const std::wstring refused = file + L" cannot be imported: ";
  const std::wstring unchanged = L"\n\nYour commands were not changed.";
  // The file is read and checked before anything is asked.
  std::optional<storetool::CommandSet> set;
  try {
    RunWithProgress(owner, kImportDialogTitle, L"Reading " + file, [&](const storetool::Progress&) {
      set = storetool::CommandSet::Read(storetool::ReadExportFile(file));
    });
  } catch (const std::exception& e) {
    Tell(owner, refused + common::Widen(e.what()) + unchanged, MB_OK | MB_ICONWARNING);
    return BackupOutcome::kFailed;
  }

  // Into a store without commands the set goes in whole; a merge does that too.
  auto mode = storetool::ImportMode::kMerge;
  size_t present = 0;
  try {
    present = static_cast<size_t>(state.db->QueryInt("SELECT count(*) FROM Commands").value_or(0));
  } catch (const store::Error& e) {
    Tell(owner, refused + common::Widen(e.what()) + unchanged, MB_OK | MB_ICONWARNING);
    return BackupOutcome::kFailed;
  }
  if (present > 0) {
    const int answer =
        Tell(owner,
             L"Your store holds " + Count(present) + L"; the file holds " + Count(set->commands()) +
                 L".\n\nYes: add the file's commands whose text and shortcut are free, and keep all of yours.\n"
                 L"No: replace your commands with the file's.\nCancel: import nothing.",
             MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return BackupOutcome::kCancelled;
    if (answer == IDNO) {
      if (Tell(owner,
               L"Replace all " + Count(present) + L" of yours, with their groups, shortcuts and schedules, by the " +
                   Count(set->commands()) + L" of the file?\n\nYour commands cannot be brought back unless you "
                   L"exported them.",
               MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return BackupOutcome::kCancelled;
      mode = storetool::ImportMode::kReplace;
    }
  }

  storetool::ImportCounts counts;
  try {
    RunWithProgress(owner, kImportDialogTitle, L"Importing " + Count(set->commands()),
                    [&](const storetool::Progress& progress) {
                      auto db = OpenForWork(state);
                      counts = storetool::ImportCommands(db, *set, mode, progress);
                    });
  } catch (const std::exception& e) {
    Tell(owner, refused + common::Widen(e.what()) + unchanged, MB_OK | MB_ICONWARNING);
    return BackupOutcome::kFailed;
  }
  if (!counts.merged) {
    Tell(owner, L"Imported " + Count(counts.commands) + L" from " + file + L".", MB_OK | MB_ICONINFORMATION);
  } else {
    std::wstring text = L"Added " + Count(counts.commands) + L" from " + file + L" and kept yours.";
    if (!counts.skipped.empty())
      text += L"\n\n" + Count(counts.skipped.size()) + L" of the file " +
              (counts.skipped.size() == 1 ? L"was" : L"were") + L" left out:" + SkippedReport(counts);
    Tell(owner, text, MB_OK | MB_ICONINFORMATION);
  }
  return BackupOutcome::kDone;
}

}  // namespace kernel
