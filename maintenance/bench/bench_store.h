// Stores for Maintenance's benchmarks: many commands (most simple, a few
// groups and prospects, a third with a shortcut) and years of log rows
// spread over them, written before the Log's summary exists, as in a store
// that Maintenance opens for the first time.
#pragma once

#include <string>

#include "store/database.h"

namespace maintenance::bench {

void FillStore(const store::Database& db, int commands, int logRows);

// The statements Maintenance's start order could read the last runs with,
// for comparing them on one store.
inline constexpr const char* kSummaryLookup =
    "SELECT C.IdCommand, R.lastRun FROM Commands C LEFT JOIN LastRuns R "
    "ON C.type IN (0, 1) AND R.userCommand = C.userCommand ORDER BY R.lastRun, C.IdCommand";
inline constexpr const char* kCorrelatedMax =
    "SELECT C.IdCommand, CASE WHEN C.type IN (0, 1) THEN (SELECT MAX(L.timeOfExecution) FROM Log L "
    "WHERE L.userCommand = C.userCommand) END AS lastRun FROM Commands C ORDER BY lastRun, C.IdCommand";
inline constexpr const char* kDescribedAggregate =
    "SELECT MAX(L.timeOfExecution) AS timeExe, C.IdCommand FROM Commands C LEFT JOIN Log L "
    "ON (C.userCommand = L.userCommand AND C.type IN (0,1)) GROUP BY C.userCommand, C.shortcut, C.IdCommand, "
    "C.type, substr(C.mainObject, 1, 2048) ORDER BY MAX(L.timeOfExecution), C.IdCommand";

// Runs a statement to its end; the number of rows.
int CountRows(const store::Database& db, const char* sql);

}  // namespace maintenance::bench
