// The library's one connection to the command store and the operations the
// resident service calls on it. Every operation reports failure through its
// result and never lets an exception out: the callers are plain exports.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/change_lock.h"

namespace storelink {

class StoreConnection {
 public:
  using Opener = std::function<store::Database()>;
  using LineSink = std::function<void(const std::string&)>;

  // One id needs at most 13 bytes: the dash, eleven characters of a signed
  // 32-bit number and the zero.
  static constexpr size_t kShortcutIdsSize = 13;

  explicit StoreConnection(ChangeLock& lock) : lock_(lock) {}
  StoreConnection(const StoreConnection&) = delete;
  StoreConnection& operator=(const StoreConnection&) = delete;

  // Opens the store through `open`, replacing any connection held. False,
  // with lastError() saying why, when it cannot be opened.
  bool Open(const Opener& open) noexcept;
  void Close() noexcept;
  bool IsOpen() const noexcept { return db_.has_value(); }
  const std::string& lastError() const noexcept { return error_; }

  // ids: a buffer of at least kShortcutIdsSize bytes. Its first four bytes
  // are zeroed, then it receives the id of the command with exactly this
  // shortcut. True when there is one.
  bool ExistsCommand(std::string_view shortcut, char* ids) noexcept;
  bool AdjustScheduledTimes(const store::DateTime& now) noexcept;
  // ids: a buffer of `capacity` bytes (at least 4). Receives the due ids
  // that fit; see GatherScheduledCommands in scheduler.h. False, with the
  // buffer empty and nothing changed, on failure.
  bool GatherScheduledCommands(const store::DateTime& now, char* ids, size_t capacity) noexcept;
  // from, to: period strings as the caller's single-byte text, unconverted
  // (only their ASCII digits and blanks are read). False when a period
  // string is rejected (nothing is listed then) or the store fails.
  bool ListLog(std::string_view from, std::string_view to, const store::DateTime& now, const LineSink& add) noexcept;
  bool AddSpecialCommand(std::string_view name, std::string_view path, int32_t count) noexcept;

 private:
  // Runs `op` on the open store; false when closed or when it throws.
  template <typename Op>
  bool Guarded(Op&& op) noexcept;

  ChangeLock& lock_;
  std::optional<store::Database> db_;
  std::string error_;
};

}  // namespace storelink
