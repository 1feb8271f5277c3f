// The last run of each command text: a summary of the Log kept by triggers
// on the Log itself, so that every writer keeps it without code of its own
// and a reader finds a command's last run with one look-up instead of
// aggregating years of runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace store {

class Database;

// The summary table: one row per command text (compared without regard to
// letter case, as the Log's texts are) with the latest timeOfExecution of
// that text.
inline constexpr const char* kLastRunsTable = "LastRuns";

// Creates the summary and its triggers when the store lacks any of them
// (dropping a partial one) and fills it from the Log, in one transaction
// that holds the write lock, so that no run logged meanwhile is missed.
// True when it was built now; a store that has it is only read. On a large
// Log this takes a while: programs build it off their window's thread.
bool EnsureLastRuns(const Database& db);

// True when the store holds the whole summary (the table and its three
// triggers). Until then a reader must not take the table for the Log's
// last runs.
bool HasLastRuns(const Database& db);

// The last run of a command text, in the store's date form; nothing when
// the text never ran.
std::optional<std::string> LastRunOf(const Database& db, std::string_view text);

}  // namespace store
