// What the benchmarks under Wine share beside the timing: a program of a
// test install timed from its start until its window is ready, the store
// key set from the scripts' password, and a scratch folder with copies of
// built files.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

#include "tests/harness/bench_support.h"
#include "tests/harness/wine_harness.h"

namespace benchsupport {

// A visible top-level window of the process with that class and title
// whose thread answers a message, so that it takes input; null otherwise.
HWND ReadyWindow(const harness::Process& process, const wchar_t* cls, const wchar_t* title);

// A program started from a test install.
struct Started {
  harness::Process process;
  Clock::time_point start;  // just before the process was created
  double ms = 0;            // from start until it was ready, or until the deadline
  bool ready = false;

  double SinceStart() const { return Ms(Clock::now() - start); }
};

// Starts `program` of the install with an empty command line and polls
// ready(process) every millisecond until it holds or the deadline passes.
Started StartUntil(harness::TestInstall& install, const wchar_t* program,
                   const std::function<bool(const harness::Process&)>& ready, std::chrono::milliseconds deadline);

// Posts WM_CLOSE to the window, when there is one, and waits up to 30 s for
// the process to end.
void CloseAndWait(HWND window, const harness::Process& process);

// Sets the machine's store key from ORVANE_STORE_PASSWORD, as the tests
// have it, and returns the password; "" after saying on standard error why
// it could not.
std::string SetStoreKeyFromEnvironment();

// A folder of its own in the temporary folder (the name, a dash and this
// process's id) holding copies of built files from ORVANE_BIN; removed with
// all it holds at the end.
class ScratchFolder {
 public:
  ScratchFolder(const std::wstring& name, std::initializer_list<const wchar_t*> builtFiles);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace benchsupport
