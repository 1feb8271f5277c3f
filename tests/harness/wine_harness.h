// Helpers for the Windows tests that run under Wine: install folders with a
// fresh store, processes started with exact command lines, waiting by
// polling with a deadline, and the probe program that records its starts.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/win32/handles.h"
#include "store/database.h"

namespace harness {

using namespace std::chrono_literals;

// Folder of the built programs (ORVANE_BIN, as a Windows path): the
// product's own files only.
std::wstring BinFolder();
// Folder of the test programs such as the probe (ORVANE_TEST_BIN).
std::wstring TestBinFolder();
// The tests' fixture key (ORVANE_STORE_PASSWORD, from scripts/store.env).
std::string StorePassword();

// Polls cond every poll until it holds or the deadline passes.
bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 20s,
             std::chrono::milliseconds poll = 20ms);
// A top-level window by class and/or title (null = any), waited for.
HWND WaitForWindow(const wchar_t* cls, const wchar_t* title, std::chrono::milliseconds deadline = 20s);

// A started process: owns its process and thread handles.
class Process {
 public:
  Process() = default;
  explicit Process(const PROCESS_INFORMATION& pi) : process_(pi.hProcess), thread_(pi.hThread), id_(pi.dwProcessId) {}
  bool valid() const { return process_.valid(); }
  DWORD id() const { return id_; }
  HANDLE handle() const { return process_.get(); }
  // Waits for the end; true with its exit code when it ended in time.
  bool Wait(std::chrono::milliseconds deadline, DWORD* exitCode = nullptr) const;
  bool Running() const;
  void Kill();

 private:
  common::Handle process_;
  common::Handle thread_;
  DWORD id_ = 0;
};

// CreateProcessW(app, commandLine) exactly as given: the command line is not
// prefixed with the program name. Throws std::runtime_error when it fails.
Process Start(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder = L"");

// Runs a console program with an exact command line to its end; its
// standard output and error, joined, go to output. Returns the exit code, or
// -1 when it did not end before the deadline.
int RunCapture(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder,
               std::string& output, std::chrono::milliseconds deadline = 60s);
// The same with `input` on its standard input, which is then closed.
int RunCapture(const std::wstring& app, const std::wstring& commandLine, const std::wstring& folder,
               const std::string* input, std::string& output, std::chrono::milliseconds deadline = 60s);

// A temporary install folder holding copies of programs from the build and
// a fresh store made by "storetool init" there. Removed at the end, after
// ending whatever was started from it.
class TestInstall {
 public:
  explicit TestInstall(std::initializer_list<const wchar_t*> programs = {});
  ~TestInstall();
  TestInstall(const TestInstall&) = delete;
  TestInstall& operator=(const TestInstall&) = delete;

  const std::wstring& folder() const { return folder_; }
  std::wstring Path(const std::wstring& file) const { return folder_ + L"\\" + file; }
  // Copies a program (or any file) from the programs' folder, or else from
  // the test programs' folder.
  void Copy(const wchar_t* file);
  // The store, opened with the key setting like the programs open it.
  store::Database& db();
  // A fresh connection, to see what other processes wrote.
  void Reopen();
  // Inserts a Commands row and returns its id.
  int64_t AddCommand(const std::string& text, int kind, const std::string& mainObject, int type = 0,
                     const std::string& parameter = "");
  // Starts a program of this folder with an exact command line.
  Process Run(const wchar_t* program, const std::wstring& commandLine);
  // Ends every process whose image lies in this folder.
  void KillAll();

 private:
  std::wstring folder_;
  std::unique_ptr<store::Database> db_;
};

// The probe: a small program that appends one record per start to the file
// named by the ORVANE_PROBE_LOG environment variable it inherits.
struct ProbeRecord {
  std::wstring commandLine;  // GetCommandLineW as received
  std::wstring folder;       // current folder, with its trailing backslash
  int show = -1;             // SW_ value its starter asked for; -1: none
};
class Probe {
 public:
  Probe();  // a new record file, set in this process's environment
  ~Probe();
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  static std::wstring ProgramPath();  // probe.exe among the test programs
  std::vector<ProbeRecord> Records() const;
  bool WaitForRecords(size_t count, std::chrono::milliseconds deadline = 20s) const;
  const std::wstring& file() const { return file_; }

 private:
  std::wstring file_;
};

// Dismisses the first message box with this title (of that process, when
// processId is given): returns its text, or "" when none appeared in time.
std::wstring DismissMessageBox(const wchar_t* title, std::chrono::milliseconds deadline = 20s, DWORD processId = 0);
// A top-level window of that process with this class and title.
HWND FindProcessWindow(DWORD processId, const wchar_t* cls, const wchar_t* title);

}  // namespace harness
