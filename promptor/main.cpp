// Promptor: started with an id list it runs those commands and ends; started
// without arguments it shows the prompt.
#include <windows.h>

#include <ctime>
#include <memory>

#include "common/argtext.h"
#include "common/text_rules.h"
#include "common/win32/paths.h"
#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "promptor/executor.h"
#include "promptor/idlist.h"
#include "promptor/shell_opener.h"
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
    db = std::make_unique<store::Database>(common::OpenStoreIn(folder));
  } catch (const store::Error& e) {
    // Nothing can run without the store; say why instead of doing nothing.
    MessageBoxW(nullptr, common::Widen(e.what()).c_str(), L"Orvane Warning", MB_OK | MB_ICONSTOP | MB_SETFOREGROUND);
    return 1;
  }
  SetCurrentDirectoryW(folder.c_str());

  promptor::ShellOpener opener;
  promptor::Executor executor(db.get(), opener, LocalNow);
  int rc = 0;
  if (common::TrimBlanks(std::string_view(args)).empty()) {
#ifdef ORVANE_HAVE_PROMPT
    rc = promptor::RunPromptWindow(instance, *db, executor);
#else
    (void)instance;
#endif
  } else {
    for (int64_t id : promptor::SplitIdList(args)) executor.ExecuteCommand(id, 0);
  }
  db.reset();
  return rc;
}
