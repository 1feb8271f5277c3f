// Helpers of the core tests: moments from text, a lock that reports how it
// is used, and a watch on the store's row changes.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/change_lock.h"

namespace storelink::testing {

inline store::DateTime At(const std::string& text) {
  auto t = store::ParseDateTime(text);
  if (!t) throw std::invalid_argument("not a moment: " + text);
  return *t;
}

class CountingLock : public ChangeLock {
 public:
  void Lock() override {
    if (held) ++nested;
    held = true;
    ++locks;
  }
  void Unlock() override {
    if (!held) ++unbalanced;
    held = false;
  }
  bool held = false;
  int locks = 0;
  int nested = 0;
  int unbalanced = 0;
};

// Counts the rows inserted, updated or deleted through a connection, and
// those changed while `lock` was not held.
class ChangeWatch {
 public:
  ChangeWatch(const store::Database& db, const CountingLock& lock) : db_(db), lock_(lock) {
    sqlite3_update_hook(db_.handle(), &ChangeWatch::OnChange, this);
  }
  ~ChangeWatch() { sqlite3_update_hook(db_.handle(), nullptr, nullptr); }
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  int changes = 0;
  int unlocked = 0;

 private:
  static void OnChange(void* self, int, const char*, const char*, sqlite3_int64) {
    auto* w = static_cast<ChangeWatch*>(self);
    ++w->changes;
    if (!w->lock_.held) ++w->unlocked;
  }
  const store::Database& db_;
  const CountingLock& lock_;
};

// The query plan of a statement, one detail per line.
inline std::string QueryPlan(const store::Database& db, const std::string& sql) {
  auto s = db.Prepare("EXPLAIN QUERY PLAN " + sql);
  std::string plan;
  while (s.Step()) plan += s.Text(3) + "\n";
  return plan;
}

// Removes the store's date checks, so that a test can hold the values only
// a store made before them could hold.
inline void DropDateChecks(const store::Database& db) {
  std::vector<std::string> triggers;
  auto s = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'trigger'");
  while (s.Step()) triggers.push_back(s.Text(0));
  if (triggers.empty()) throw std::logic_error("the store has no date checks");
  for (const auto& name : triggers) db.Exec(std::string("DROP TRIGGER \"").append(name).append("\""));
}

// A Commands row with a given id.
inline void AddCommandWithId(const store::Database& db, int64_t id, const std::string& text,
                             const std::optional<std::string>& shortcut = std::nullopt, int type = 0) {
  db.Run("INSERT INTO Commands (IdCommand, type, typeMainObject, mainObject, userCommand, shortcut) "
         "VALUES (?, ?, 0, 'c:\\x.exe', ?, ?)",
         id, type, text, shortcut);
}

}  // namespace storelink::testing
