#include "tests/support/temp_store.h"

#include <atomic>
#include <chrono>
#include <random>

namespace testsupport {

namespace {

std::filesystem::path NewFolder() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto p = base / ("orvane-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    if (std::filesystem::create_directory(p)) return p;
  }
}

}  // namespace

TempStore::TempStore() : folder_(NewFolder()), db_(store::Database::Create((folder_ / "kernel.mdb").string(), kTestKey)) {}

TempStore::~TempStore() {
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

int64_t TempStore::AddCommand(const std::string& text, int type, int kind, const std::string& path) {
  db_.Run("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand) VALUES (?, ?, ?, ?)", type, kind,
          path, text);
  return db_.LastInsertId();
}

}  // namespace testsupport
