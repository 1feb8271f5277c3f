// Prints, as medians over several runs of the portable core: the grid's
// query of 100, 10,000 and 100,000 prospects (busiest first, and with a
// filter), and the activation of 100 prospects with their word index.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "prospects/core/prospect_actions.h"
#include "prospects/core/prospect_query.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::vector<int32_t> AddProspects(const store::Database& db, int count) {
  std::vector<int32_t> ids;
  store::Transaction tx(db);
  auto insert = db.Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, interval) VALUES (2, 0, ?, ?, ?)");
  for (int i = 0; i < count; ++i) {
    insert.Reset();
    const std::string name = "program " + std::to_string(i) + " tool";
    insert.Bind("c:\\program files\\vendor " + std::to_string(i % 97) + "\\" + name + ".exe", name,
                static_cast<int64_t>((i * 7919) % 5000));
    insert.Run();
    ids.push_back(static_cast<int32_t>(db.LastInsertId()));
  }
  tx.Commit();
  return ids;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 9;
  std::printf("runs                                   %d\n", runs);
  for (int size : {100, 10000, 100000}) {
    testsupport::TempStore store;
    AddProspects(store.db(), size);
    prospects::ProspectQuery all, filtered;
    filtered.SetFilter("7 t");
    std::vector<double> a, f;
    size_t rows = 0;
    for (int i = 0; i < runs; ++i) {
      auto t0 = Clock::now();
      rows = all.Run(store.db()).size();
      a.push_back(Ms(Clock::now() - t0));
      t0 = Clock::now();
      filtered.Run(store.db());
      f.push_back(Ms(Clock::now() - t0));
    }
    // A connection of its own, as the program's loader has: its first query
    // reads every page from the file.
    std::vector<double> cold;
    for (int i = 0; i < runs; ++i) {
      auto fresh = store::Database::Open(store.path(), testsupport::kTestKey);
      const auto t0 = Clock::now();
      all.Run(fresh);
      cold.push_back(Ms(Clock::now() - t0));
    }
    std::printf("%7d prospects: query %8.2f ms (%zu rows), first of a new connection %8.2f ms, filtered %8.2f ms\n",
                size, Median(a), rows, Median(cold), Median(f));
  }
  std::vector<double> activation;
  for (int i = 0; i < runs; ++i) {
    testsupport::TempStore store;
    const auto ids = AddProspects(store.db(), 100);
    const auto t0 = Clock::now();
    const auto out = prospects::ActivateProspects(store.db(), ids, prospects::Activation::kActivate);
    activation.push_back(Ms(Clock::now() - t0));
    if (out.done.size() != ids.size()) std::printf("run %d: %zu not activated\n", i, out.problems.size());
  }
  std::printf("activation of 100 with word index:    %8.2f ms\n", Median(activation));
  return 0;
}
