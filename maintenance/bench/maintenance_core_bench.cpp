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
#include "tests/support/temp_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Median over runs of `call` on a connection opened for that run (the key
// derivation not counted).
template <typename Call>
double Cold(const testsupport::TempStore& s, int runs, Call&& call) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    auto db = store::Database::Open(s.path(), testsupport::kTestKey);
    const auto t0 = Clock::now();
    call(db);
    ms.push_back(Ms(Clock::now() - t0));
  }
  return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 7;
  std::printf("%-22s %10s %10s %10s %10s %10s %10s %10s\n", "commands / log rows", "fill once", "summary",
              "corr. MAX", "aggregate", "full list", "sort", "filter");
  for (const auto& [commands, logRows] : {std::pair{1000, 100000}, std::pair{1000, 1000000},
                                          std::pair{10000, 100000}, std::pair{10000, 1000000}}) {
    testsupport::TempStore s;
    maintenance::bench::FillStore(s.db(), commands, logRows);
    s.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto t0 = Clock::now();
    store::EnsureLastRuns(s.db());
    const double fill = Ms(Clock::now() - t0);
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
