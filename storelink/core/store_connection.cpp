#include "storelink/core/store_connection.h"

#include <cstring>
#include <exception>

#include "storelink/core/id_list.h"
#include "storelink/core/log_listing.h"
#include "storelink/core/period.h"
#include "storelink/core/prospects.h"
#include "storelink/core/scheduler.h"
#include "storelink/core/shortcut_lookup.h"

namespace storelink {

namespace {

void ClearIds(char* ids) { std::memset(ids, 0, 4); }

}  // namespace

bool StoreConnection::Open(const Opener& open) noexcept {
  Close();
  try {
    db_.emplace(open());
    error_.clear();
    return true;
  } catch (const std::exception& e) {
    error_ = e.what();
  } catch (...) {
    error_ = "The command store cannot be opened.";
  }
  db_.reset();
  return false;
}

void StoreConnection::Close() noexcept {
  ChangeGuard guard(lock_);
  db_.reset();
}

template <typename Op>
bool StoreConnection::Guarded(Op&& op) noexcept {
  if (!db_) {
    error_ = "The command store is not open.";
    return false;
  }
  try {
    op(*db_);
    return true;
  } catch (const std::exception& e) {
    error_ = e.what();
  } catch (...) {
    error_ = "The command store failed.";
  }
  return false;
}

bool StoreConnection::ExistsCommand(std::string_view shortcut, char* ids) noexcept {
  if (!ids) return false;
  ClearIds(ids);
  bool found = false;
  return Guarded([&](const store::Database& db) {
           auto id = FindCommandByShortcut(db, shortcut);
           if (!id) return;
           IdList list(kShortcutIdsSize);
           found = list.Append(*id);
           if (found) list.CopyTo(ids);
         }) &&
         found;
}

bool StoreConnection::AdjustScheduledTimes(const store::DateTime& now) noexcept {
  return Guarded([&](const store::Database& db) { storelink::AdjustScheduledTimes(db, now, lock_); });
}

bool StoreConnection::GatherScheduledCommands(const store::DateTime& now, char* ids, size_t capacity) noexcept {
  if (!ids || capacity < 4) return false;
  ClearIds(ids);
  std::string text;
  if (!Guarded([&](const store::Database& db) { text = storelink::GatherScheduledCommands(db, now, capacity, lock_); }))
    return false;
  std::memcpy(ids, text.c_str(), text.size() + 1);
  return true;
}

bool StoreConnection::ListLog(std::string_view from, std::string_view to, const store::DateTime& now,
                              const LineSink& add) noexcept {
  auto period = PeriodOf(from, to, now);
  if (!period) {
    error_ = "A period string was rejected.";
    return false;
  }
  return Guarded([&](const store::Database& db) { storelink::ListLog(db, *period, add); });
}

bool StoreConnection::AddSpecialCommand(std::string_view name, std::string_view path, int32_t count) noexcept {
  return Guarded([&](const store::Database& db) { RecordProspect(db, name, path, count, lock_); });
}

}  // namespace storelink
