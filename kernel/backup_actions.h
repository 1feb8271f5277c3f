// Kernel's "Export commands…" and "Import commands…": the commands to a
// file and back, with the system's save and open dialogs and the JSON and
// checks of storetool's export and import.
#pragma once

#include <windows.h>

#include <string>

#include "kernel/mod_structs.h"

namespace kernel {

enum class BackupOutcome {
  kCancelled,  // the user chose no file or said no: nothing happened
  kDone,
  kFailed,  // the user was told why; the store is as it was
};

// "Export commands…" and "Import commands…" at the end of the menu, after
// a separator.
void AppendBackupItems(HMENU menu);

// The menu's entries: the file dialog, then the work below on its file.
BackupOutcome ExportCommandsFromMenu(HWND owner, ModStructs& state);
// kDone when the store's commands changed: the caller reloads.
BackupOutcome ImportCommandsFromMenu(HWND owner, ModStructs& state);

// The work behind the dialogs, on a file chosen already. Export writes
// every command of the store to `file`; import reads and checks `file`
// first and, when the store holds commands, asks whether to merge (add the
// file's commands whose text and shortcut are free) or replace (after a
// second question). Both run off the window's thread with a progress bar
// for large sets, and end with a message that says what happened.
BackupOutcome ExportCommandsTo(HWND owner, ModStructs& state, const std::wstring& file);
BackupOutcome ImportCommandsFrom(HWND owner, ModStructs& state, const std::wstring& file);

// The file dialogs' titles, for the tests that answer them.
inline constexpr const wchar_t* kExportDialogTitle = L"Export commands";
inline constexpr const wchar_t* kImportDialogTitle = L"Import commands";

}  // namespace kernel
