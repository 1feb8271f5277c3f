// Natively, on stores of 1,000 and 10,000 commands with 100,000 and
// 1,000,000 log rows: the one-time filling of the Log's summary, and on a
// cold connection (a new one for each run) the last runs read by the
// summary, by a correlated MAX per command and by the aggregate over every
// log row; then the grid's full list, a header sort and a filter.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "maintenance/bench/bench_store.h"
#include "maintenance/core/grid_query.h"
#include "store/last_run.h"
#include "tests/harness/bench_support.h"
#include "tests/support/temp_store.h"

namespace {

// Median over runs of `call` on a connection opened for that run (the key
// derivation not counted).
template <typename Call>
double Cold(const testsupport::TempStore& s, int runs, Call&& call) {
  return benchsupport::MedianOf(runs, [&](int) {
    auto db = store::Database::Open(s.path(), testsupport::kTestKey);
    return benchsupport::TimeMs([&] { call(db); });
  });
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = benchsupport::Runs(argc, argv, 7);
  std::printf("%-22s %10s %10s %10s %10s %10s %10s %10s\n", "commands / log rows", "fill once", "summary",
              "corr. MAX", "aggregate", "full list", "sort", "filter");
  for (const auto& [commands, logRows] : {std::pair{1000, 100000}, std::pair{1000, 1000000},
                                          std::pair{10000, 100000}, std::pair{10000, 1000000}}) {
    testsupport::TempStore s;
    maintenance::bench::FillStore(s.db(), commands, logRows);
    s.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const double fill = benchsupport::TimeMs([&] { store::EnsureLastRuns(s.db()); });
    s.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    using maintenance::bench::CountRows;
    const double summary = Cold(s, runs, [](auto& db) { CountRows(db, maintenance::bench::kSummaryLookup); });
    const double correlated = Cold(s, runs, [](auto& db) { CountRows(db, maintenance::bench::kCorrelatedMax); });
    const double aggregate =
        Cold(s, std::min(runs, 3), [](auto& db) { CountRows(db, maintenance::bench::kDescribedAggregate); });
    const double full = Cold(s, runs, [](auto& db) { maintenance::GridQuery().Run(db); });
    const double sort = Cold(s, runs, [](auto& db) {
      maintenance::GridQuery q;
      q.ClickHeader(maintenance::kCommandColumn);
      q.Run(db);
    });
    const double filter = Cold(s, runs, [](auto& db) {
      maintenance::GridQuery q;
      q.SetCommandFilter("o");
      q.Run(db);
    });
    std::printf("%6d / %-13d %8.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms %7.1f ms\n", commands, logRows, fill,
                summary, correlated, aggregate, full, sort, filter);
  }
  return 0;
}
