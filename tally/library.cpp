#include <windows.h>

#include "common/win32/paths.h"
#include "tally/tally.h"

namespace tally {

namespace {

std::wstring ProgramFolderFile(const wchar_t* file) {
  const std::wstring folder = common::ProgramFolder();
  return folder.empty() ? std::wstring(file) : folder + L"\\" + file;
}

}  // namespace

Library::Library(std::wstring path) : path_(std::move(path)) {}

bool Library::Available() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!loadTried_) {
    loadTried_ = true;
    // A full path only: the library is never looked for along the search path.
    module_.reset(LoadLibraryExW(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  }
  return module_.valid();
}

void* Library::Bind(Operation& op) {
  if (!Available()) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!op.bound) {
    op.bound = true;
    op.address = reinterpret_cast<void*>(GetProcAddress(module_.get(), op.name));
  }
  return op.address;
}

int32_t Library::Get(Operation& op) {
  auto fn = reinterpret_cast<GetFn>(Bind(op));
  if (!fn) return 0;
  char scratch[10] = {};
  return fn(scratch);
}

int32_t Library::Set(Operation& op, bool on) {
  auto fn = reinterpret_cast<SetFn>(Bind(op));
  if (!fn) return 0;
  return fn(on ? "1" : "0");
}

bool Library::ThemeState() { return Get(getTheme_) != 0; }
bool Library::KeybAnim() { return Get(getKeyb_) != 0; }
bool Library::SetThemeState(bool on) { return Set(setTheme_, on) != 0; }
bool Library::SetKeybAnim(bool on) { return Set(setKeyb_, on) != 0; }

Library& Port() {
  static Library port(ProgramFolderFile(kPortFile));
  return port;
}

Library& Box() {
  static Library box(ProgramFolderFile(kBoxFile));
  return box;
}

}  // namespace tally
