// Promptor: started with an id list it runs those commands and ends; started
// without arguments it shows the prompt.
#include <windows.h>

#include <memory>

#include "common/argtext.h"
#include "common/id_list.h"
#include "common/text_rules.h"
#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "promptor/executor.h"
#include "promptor/shell_opener.h"
#include "store/win32/store_key.h"
#ifdef ORVANE_HAVE_PROMPT
#include "promptor/prompt/prompt_window.h"
#endif

namespace {

store::DateTime LocalNow() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const std::string args = common::Narrow(common::ArgumentTextOf(GetCommandLineW()));
  const std::wstring folder = common::ProgramFolder();

  std::unique_ptr<store::Database> db;
  try {
    db = std::make_unique<store::Database>(store::OpenStoreIn(folder));
  } catch (const store::Error& e) {
    // Nothing can run without the store; say why instead of doing nothing.
    promptor::ShowFailure(e.what());
    return promptor::kExitCannotStart;
  }
  SetCurrentDirectoryW(folder.c_str());

  promptor::ShellOpener opener;
  promptor::Executor executor(db.get(), opener, promptor::ShowFailure, LocalNow);
  int rc = promptor::kExitDone;
  if (common::TrimBlanks(std::string_view(args)).empty()) {
#ifdef ORVANE_HAVE_PROMPT
    rc = promptor::RunPromptWindow(instance, *db, executor);
#else
    (void)instance;
#endif
  } else {
    // Every id runs, whatever happened to the one before it.
    for (int32_t id : common::ParseIdList(args))
      if (!executor.ExecuteCommand(id, 0)) rc = promptor::kExitCommandFailed;
  }
  db.reset();
  return rc;
}
