// The library's one connection to the command store and the operations the
// resident service calls on it. Every operation reports failure through its
// result and never lets an exception out: the callers are plain exports.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/change_lock.h"

namespace storelink {

// Why the latest operation did not succeed, for callers that must tell
// the cases apart (the exports turn it into the thread's last error).
enum class Failure {
  kNone,        // it succeeded, or found nothing (a shortcut no command has)
  kBusy,        // another connection held the store past the busy timeout; nothing changed, try again later
  kNotOpen,     // no connection: never opened, or closed
  kMissing,     // opening: the store file does not exist
  kKeyRefused,  // opening: no key, or the key does not open it as a command store
  kFailed,      // anything else
};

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
  // with lastError() and lastFailure() saying why, when it cannot be opened.
  bool Open(const Opener& open) noexcept;
  void Close() noexcept;
  bool IsOpen() const noexcept { return db_.has_value(); }
  // Of the latest operation: why it failed, kNone when it did not. The
  // message stays from the latest failure.
  Failure lastFailure() const noexcept { return failure_; }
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
  // How many commands the user has (every row but the prospects).
  bool CountCommands(int32_t& count) noexcept;

 private:
  // Runs `op` on the open store; false when closed or when it throws.
  template <typename Op>
  bool Guarded(Op&& op) noexcept;
  bool Fail(Failure failure, std::string message) noexcept;
  // Records why an exception ended an operation.
  bool FailWith(const std::exception& e, Failure otherwise) noexcept;

  ChangeLock& lock_;
  std::optional<store::Database> db_;
  Failure failure_ = Failure::kNone;
  std::string error_;
};

}  // namespace storelink
