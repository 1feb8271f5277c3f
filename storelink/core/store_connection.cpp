#include "storelink/core/store_connection.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <utility>

#include "store/codes.h"
#include "storelink/core/id_list.h"
#include "storelink/core/queries.h"
#include "storelink/core/log_listing.h"
#include "storelink/core/period.h"
#include "storelink/core/prospects.h"
#include "storelink/core/scheduler.h"
#include "storelink/core/shortcut_lookup.h"

namespace storelink {

namespace {

void ClearIds(char* ids) { std::memset(ids, 0, 4); }

}  // namespace

bool StoreConnection::Fail(Failure failure, std::string message) noexcept {
  failure_ = failure;
  error_ = std::move(message);
  return false;
}

bool StoreConnection::FailWith(const std::exception& e, Failure otherwise) noexcept {
  Failure failure = otherwise;
  if (auto* error = dynamic_cast<const store::Error*>(&e)) {
    switch (error->kind()) {
      case store::ErrorKind::kBusy: failure = Failure::kBusy; break;
      case store::ErrorKind::kMissing: failure = Failure::kMissing; break;
      case store::ErrorKind::kKeyRefused: failure = Failure::kKeyRefused; break;
      case store::ErrorKind::kFailed: break;
    }
  }
  try {
    return Fail(failure, e.what());
  } catch (...) {
    return Fail(failure, {});
  }
}

bool StoreConnection::Open(const Opener& open) noexcept {
  Close();
  try {
    db_.emplace(open());
    failure_ = Failure::kNone;
    return true;
  } catch (const std::exception& e) {
    db_.reset();
    return FailWith(e, Failure::kFailed);
  } catch (...) {
    db_.reset();
    return Fail(Failure::kFailed, "The command store cannot be opened.");
  }
}

void StoreConnection::Close() noexcept {
  ChangeGuard guard(lock_);
  db_.reset();
}

template <typename Op>
bool StoreConnection::Guarded(Op&& op) noexcept {
  if (!db_) return Fail(Failure::kNotOpen, "The command store is not open.");
  try {
    op(*db_);
    failure_ = Failure::kNone;
    return true;
  } catch (const std::exception& e) {
    return FailWith(e, Failure::kFailed);
  } catch (...) {
    return Fail(Failure::kFailed, "The command store failed.");
  }
}

bool StoreConnection::ExistsCommand(std::string_view shortcut, char* ids) noexcept {
  if (!ids) return Fail(Failure::kFailed, "No buffer was given for the id.");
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
  if (!ids || capacity < 4) return Fail(Failure::kFailed, "No buffer of at least 4 bytes was given for the ids.");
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
  if (!period) return Fail(Failure::kFailed, "A period string was rejected.");
  return Guarded([&](const store::Database& db) { storelink::ListLog(db, *period, add); });
}

bool StoreConnection::AddSpecialCommand(std::string_view name, std::string_view path, int32_t count) noexcept {
  return Guarded([&](const store::Database& db) { RecordProspect(db, name, path, count, lock_); });
}

bool StoreConnection::CountCommands(int32_t& count) noexcept {
  count = 0;
  return Guarded([&](const store::Database& db) {
    auto s = db.Prepare(sql::kCountCommands);
    s.Bind(static_cast<int>(store::kProspect), static_cast<int>(store::kHiddenProspect));
    if (s.Step()) count = static_cast<int32_t>(std::min<int64_t>(s.Int64(0), INT32_MAX));
  });
}

}  // namespace storelink
