#include "kernel/startup.h"

#include <windows.h>
#include <objbase.h>

#include <memory>

#include "common/argtext.h"
#include "common/win32/dpi.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "kernel/core/command_line.h"
#include "kernel/core/module_command.h"
#include "kernel/dialog_window.h"
#include "kernel/dialogs.h"
#include "kernel/frm_commands.h"
#include "kernel/mod_structs.h"
#include "kernel/single_instance.h"
#include "store/win32/store_key.h"
#include "tally/tally.h"

namespace kernel {

namespace {

std::string SystemFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  UINT n = GetSystemDirectoryW(folder, MAX_PATH + 1);
  std::wstring text(folder, n <= MAX_PATH ? n : 0);
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  return common::Narrow(text);
}

int RunForms(ModStructs& state) {
  if (state.openForms == 0) return 0;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsFormDialogKey(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace

int StartUp() {
  // Per-monitor DPI aware: the manifest asks for it too, this covers systems that do not take it from there.
  common::MakeDpiAware();
  ModStructs& state = modStructs();
  state.programFolder = common::ProgramFolder();
  state.themeOn = tally::Port().ThemeState();
  state.keyboardAnimationOn = tally::Port().KeybAnim();
  state.commandLine = common::Narrow(common::ArgumentTextOf(GetCommandLineW()));

  InstanceMark instance;
  if (state.commandLine.empty() && instance.OthersRunning() && BringRunningEditorForward()) return 0;

  try {
    state.db = std::make_unique<store::Database>(store::OpenStoreIn(state.programFolder));
  } catch (const std::exception& e) {
    EndWithError(e.what());
  }
  state.systemFolder = SystemFolder();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

  const StartRequest request = ClassifyCommandLine(state.commandLine);
  state.startedWithCommandLine = request.startedWithCommandLine;
  state.commandLineIsProgram = request.commandLineIsProgram;
  state.alterFromCommandLine = request.alter;
  state.commandLine = request.commandLine;

  std::unique_ptr<FrmCommands> form;
  auto showEditor = [&] {
    form = std::make_unique<FrmCommands>(state);
    if (!form->Create()) EndWithError("The editor window cannot be created.");
    form->Load();
  };

  try {
    switch (request.target) {
      case StartTarget::CommandsEditor:
        showEditor();
        break;
      case StartTarget::EditCommand:
        state.currentCommandId = request.commandId;
        showEditor();
        form->SimpleRegister();
        break;
      case StartTarget::InvalidCharacter:
        MessageBoxW(nullptr, L"invalid character, can\u00b4t register.", L"Orvane", MB_OK | MB_SETFOREGROUND);
        return 0;
      case StartTarget::ScheduleModule: {
        const std::string path = ModuleCommandPath(state.commandLine, common::Narrow(state.programFolder));
        state.currentCommandId = EnsureModuleCommand(*state.db, state.commandLine, path);
        ShowScheduleEditor(state, nullptr, false);
        break;
      }
      case StartTarget::ScheduleCommand:
        state.currentCommandId = request.commandId;
        ShowScheduleEditor(state, nullptr, false);
        break;
      case StartTarget::ResourceWizard:
        ShowResourceWizard(state);
        break;
    }
  } catch (const std::exception& e) {
    EndWithError(e.what());
  }
  int code = RunForms(state);
  form.reset();
  state.db.reset();
  CoUninitialize();
  return code;
}

}  // namespace kernel
