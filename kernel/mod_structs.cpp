#include "kernel/mod_structs.h"

#include <windows.h>

#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "store/win32/store_key.h"

namespace kernel {

void ModStructs::FormClosed() {
  if (openForms > 0) --openForms;
  if (openForms == 0 && quitWithLastForm) PostQuitMessage(0);
}

ModStructs& modStructs() {
  static ModStructs state;
  return state;
}

void ReopenDatabase(ModStructs& state) {
  auto fresh = std::make_unique<store::Database>(store::OpenStoreIn(state.programFolder));
  state.db = std::move(fresh);
}

void EndWithError(std::string_view message) {
  common::ShowMessageBox(nullptr, common::Widen(message), L"Orvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ExitProcess(1);
}

}  // namespace kernel
