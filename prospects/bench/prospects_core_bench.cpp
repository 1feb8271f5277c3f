// Prints, as medians over several runs of the portable core: the grid's
// query of 100, 10,000 and 100,000 prospects (busiest first, and with a
// filter), and the activation of 100 prospects with their word index.
#include <cstdio>
#include <string>
#include <vector>

#include "prospects/bench/prospect_rows.h"
#include "prospects/core/prospect_actions.h"
#include "prospects/core/prospect_query.h"
#include "store/database.h"
#include "tests/harness/bench_support.h"
#include "tests/support/temp_store.h"

using namespace benchsupport;
using prospectsbench::AddProspects;

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 9);
  std::printf("runs                                   %d\n", runs);
  for (int size : {100, 10000, 100000}) {
    testsupport::TempStore store;
    AddProspects(store.db(), size);
    prospects::ProspectQuery all, filtered;
    filtered.SetFilter("7 t");
    std::vector<double> a, f;
    size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
      a.push_back(TimeMs([&] { rows = all.Run(store.db()).size(); }));
      f.push_back(TimeMs([&] { filtered.Run(store.db()); }));
    }
    // A connection of its own, as the program's loader has: its first query
    // reads every page from the file.
    const double cold = MedianOf(runs, [&](int) {
      auto fresh = store::Database::Open(store.path(), testsupport::kTestKey);
      return TimeMs([&] { all.Run(fresh); });
    });
    std::printf("%7d prospects: query %8.2f ms (%zu rows), first of a new connection %8.2f ms, filtered %8.2f ms\n",
                size, Median(a), rows, cold, Median(f));
  }
  const double activation = MedianOf(runs, [&](int i) {
    testsupport::TempStore store;
    const auto ids = AddProspects(store.db(), 100);
    const auto t0 = Clock::now();
    const auto out = prospects::ActivateProspects(store.db(), ids, prospects::Activation::kActivate);
    const double ms = Ms(Clock::now() - t0);
    if (out.done.size() != ids.size()) std::printf("run %d: %zu not activated\n", i, out.problems.size());
    return ms;
  });
  std::printf("activation of 100 with word index:    %8.2f ms\n", activation);
  return 0;
}
