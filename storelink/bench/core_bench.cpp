// Median times of the shortcut lookup and of a scheduler call with nothing
// due, on stores of 1,000 and 100,000 commands, through the core.
#include <cstdio>
#include <random>

#include "storelink/bench/bench_store.h"
#include "storelink/core/scheduler.h"
#include "storelink/core/store_connection.h"
#include "tests/harness/bench_support.h"
#include "tests/support/temp_store.h"

namespace {

class NoLock : public storelink::ChangeLock {
 public:
  void Lock() override {}
  void Unlock() override {}
};

}  // namespace

int main() {
  constexpr int kRepeats = 5001;
  const store::DateTime now{2026, 3, 7, 10, 0, 30};
  std::printf("%10s  %24s  %24s\n", "commands", "shortcut lookup us", "scheduler call us");
  std::printf("%10s  %11s %12s  %11s %12s\n", "", "median", "p90", "median", "p90");
  double first[2] = {0, 0}, last[2] = {0, 0};
  for (int commands : {1000, 100000}) {
    testsupport::TempStore temp;
    storelink::bench::FillStore(temp.db(), commands, now);
    NoLock lock;
    storelink::StoreConnection link(lock);
    if (!link.Open([&] { return store::Database::Open(temp.path(), testsupport::kTestKey); })) {
      std::fprintf(stderr, "%s\n", link.lastError().c_str());
      return 1;
    }
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, commands - 1);
    char ids[200];
    bool allFound = true;
    auto lookup = benchsupport::Measure(kRepeats, [&](int) {
      allFound &= link.ExistsCommand(storelink::bench::ShortcutOf(pick(rng)), ids);
    });
    bool nothingDue = true;
    auto gather = benchsupport::Measure(kRepeats, [&](int) {
      nothingDue &= link.GatherScheduledCommands(now, ids, storelink::kScheduleBufferSize) && ids[0] == '\0';
    });
    if (!allFound || !nothingDue) {
      std::fprintf(stderr, "unexpected results: %s\n", link.lastError().c_str());
      return 1;
    }
    std::printf("%10d  %11.1f %12.1f  %11.1f %12.1f\n", commands, lookup.median, lookup.p90, gather.median, gather.p90);
    (commands == 1000 ? first : last)[0] = lookup.median;
    (commands == 1000 ? first : last)[1] = gather.median;
  }
  std::printf("ratio 100,000 / 1,000: shortcut lookup %.2f, scheduler call %.2f\n", last[0] / first[0],
              last[1] / first[1]);
  return 0;
}
