// The statements of the library, named so that tests can check which index
// each one uses.
#pragma once

namespace storelink::sql {

// The shortcut column ignores letter case, so its index yields every row
// that may match; the exact comparison is made on the rows it returns.
inline constexpr const char* kShortcutCandidates =
    "SELECT IdCommand, shortcut FROM Commands WHERE shortcut = ?1 ORDER BY IdCommand";

// Rows whose firstdate lies before the moment ?1, earliest first: the
// firstDate index, read in its order from its first non-null entry. The
// store holds dates only in its own form, so text order is time order.
inline constexpr const char* kScheduleBefore =
    "SELECT IdCommand, firstdate, lastdate, interval FROM Commands "
    "WHERE firstdate < ?1 ORDER BY firstdate, IdCommand";
inline constexpr const char* kClearSchedule =
    "UPDATE Commands SET firstdate = NULL, lastdate = NULL, interval = NULL WHERE IdCommand = ?1";
inline constexpr const char* kMoveSchedule = "UPDATE Commands SET firstdate = ?2 WHERE IdCommand = ?1";

inline constexpr const char* kLogRange =
    "SELECT timeOfExecution, userCommand FROM Log "
    "WHERE timeOfExecution >= ?1 AND timeOfExecution <= ?2 ORDER BY timeOfExecution, rowid";

// userCommand ignores letter case like the prospect fold, so its index
// yields the rows that may match.
inline constexpr const char* kCommandsByText =
    "SELECT IdCommand, userCommand, type, interval FROM Commands WHERE userCommand = ?1 ORDER BY IdCommand";
inline constexpr const char* kAddToScore = "UPDATE Commands SET interval = ?2 WHERE IdCommand = ?1";
inline constexpr const char* kInsertProspect =
    "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, firstdate, lastdate, interval) "
    "VALUES (?1, ?2, ?3, ?4, NULL, NULL, ?5)";

// The user's own commands: everything but the prospects, shown or hidden.
inline constexpr const char* kCountCommands = "SELECT COUNT(*) FROM Commands WHERE type NOT IN (?1, ?2)";

}  // namespace storelink::sql
