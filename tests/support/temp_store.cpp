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

int64_t TempStore::AddGroup(const std::string& text, const std::vector<int64_t>& members) {
  db_.Run("INSERT INTO Commands (type, typeMainObject, typeParameter, userCommand) VALUES (1, 0, 0, ?)", text);
  const int64_t id = db_.LastInsertId();
  for (int64_t m : members)
    db_.Run("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)", id, m);
  return id;
}

std::set<int64_t> TempStore::CommandIds() {
  std::set<int64_t> ids;
  auto s = db_.Prepare("SELECT IdCommand FROM Commands");
  while (s.Step()) ids.insert(s.Int64(0));
  return ids;
}

std::set<std::pair<int64_t, int64_t>> TempStore::GroupLinks() {
  std::set<std::pair<int64_t, int64_t>> links;
  auto s = db_.Prepare("SELECT IdCommandHead, IdCommandLinked FROM CommandGroups");
  while (s.Step()) links.emplace(s.Int64(0), s.Int64(1));
  return links;
}

}  // namespace testsupport
