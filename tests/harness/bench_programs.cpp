#include "tests/harness/bench_programs.h"

#include <cstdio>
#include <cstdlib>

#include "store/win32/store_key.h"

namespace benchsupport {

using namespace std::chrono_literals;

HWND ReadyWindow(const harness::Process& process, const wchar_t* cls, const wchar_t* title) {
  HWND w = harness::FindProcessWindow(process.id(), cls, title);
  if (!w || !IsWindowVisible(w)) return nullptr;
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) ? w : nullptr;
}

Started StartUntil(harness::TestInstall& install, const wchar_t* program,
                   const std::function<bool(const harness::Process&)>& ready, std::chrono::milliseconds deadline) {
  Started s;
  s.start = Clock::now();
  s.process = install.Run(program, L"");
  s.ready = harness::WaitFor([&] { return ready(s.process); }, deadline, 1ms);
  s.ms = s.SinceStart();
  return s;
}

void CloseAndWait(HWND window, const harness::Process& process) {
  if (window) PostMessageW(window, WM_CLOSE, 0, 0);
  process.Wait(30s);
}

std::string SetStoreKeyFromEnvironment() {
  const char* password = std::getenv("ORVANE_STORE_PASSWORD");
  if (!password || !*password) {
    std::fprintf(stderr, "ORVANE_STORE_PASSWORD is not set (see scripts/store.env)\n");
    return "";
  }
  std::string error;
  if (!store::WriteStoreKey(password, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return "";
  }
  return password;
}

ScratchFolder::ScratchFolder(const std::wstring& name, std::initializer_list<const wchar_t*> builtFiles) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  path_ = std::filesystem::path(temp) / (name + L"-" + std::to_wstring(GetCurrentProcessId()));
  std::filesystem::create_directories(path_);
  const std::filesystem::path bin = harness::BinFolder();
  for (const wchar_t* file : builtFiles)
    std::filesystem::copy_file(bin / file, path_ / file, std::filesystem::copy_options::overwrite_existing);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace benchsupport
