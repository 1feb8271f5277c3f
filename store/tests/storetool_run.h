// The real storetool.exe of a test install run as the scripts run it, for
// storetool's own tests.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

namespace storetooltest {

struct Result {
  int code;
  std::string out;
};

inline Result Tool(harness::TestInstall& install, const std::wstring& args) {
  Result r;
  r.code = harness::RunCapture(install.Path(L"storetool.exe"), L"storetool.exe " + args, install.folder(), r.out);
  return r;
}

// Runs storetool with `input` on its standard input (then closed); its
// standard output and error, joined, come back with the exit code.
inline Result ToolWithInput(harness::TestInstall& install, const std::wstring& args, const std::string& input) {
  Result r{-1, {}};
  r.code = harness::RunCapture(install.Path(L"storetool.exe"), L"storetool.exe " + args, install.folder(), &input, r.out);
  return r;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The store's files gone from the install folder: the folder a new install makes.
inline void RemoveStoreFiles(harness::TestInstall& install) {
  for (const wchar_t* file : {L"kernel.mdb", L"kernel.mdb-wal", L"kernel.mdb-shm"}) DeleteFileW(install.Path(file).c_str());
}

// One run of storetool and what it must answer: its exit code and a text
// its output holds.
struct ToolCase {
  std::wstring args;
  int code;
  const char* says;
};

inline void ExpectEachAnswer(harness::TestInstall& install, const std::vector<ToolCase>& cases) {
  for (const ToolCase& c : cases) {
    const Result r = Tool(install, c.args);
    EXPECT_EQ(r.code, c.code) << common::Narrow(c.args) << ": " << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << common::Narrow(c.args) << ": " << r.out;
  }
}

}  // namespace storetooltest
