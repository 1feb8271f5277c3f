// A fresh store in a temporary folder for core tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "store/database.h"

namespace testsupport {

inline constexpr const char* kTestKey = "test-key-7f3a";

class TempStore {
 public:
  TempStore();
  ~TempStore();
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::string path() const { return (folder_ / "kernel.mdb").string(); }
  store::Database& db() { return db_; }
  // A simple command row; returns its id.
  int64_t AddCommand(const std::string& text, int type = 0, int kind = 0, const std::string& path = "c:\\x.exe");
  // A group command with these members, in this order; returns its id.
  int64_t AddGroup(const std::string& text, const std::vector<int64_t>& members);
  // Every command's id, and every (group, member) link.
  std::set<int64_t> CommandIds();
  std::set<std::pair<int64_t, int64_t>> GroupLinks();

 private:
  std::filesystem::path folder_;
  store::Database db_;
};

}  // namespace testsupport
