// Prints, as medians over many runs: opening the store (key derivation
// included), a bare CreateProcessW of the probe until it has recorded its
// start (the floor), and promptor.exe with one id until the probe it runs
// has recorded its start.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/win32/text.h"
#include "store/win32/store_key.h"
#include "tests/harness/bench_support.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace benchsupport;

namespace {

// From the start that `run` makes until the probe has recorded one more
// start; the started process's end is waited for outside the time.
double ToProbeRecord(const Probe& probe, const std::function<Process()>& run) {
  const size_t before = probe.Records().size();
  const auto t0 = Clock::now();
  const Process p = run();
  WaitFor([&] { return probe.Records().size() > before; }, 30s, 1ms);
  const double ms = Ms(Clock::now() - t0);
  p.Wait(30s);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 25);
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto id = install.AddCommand("bench probe", 0, common::Narrow(Probe::ProgramPath()));
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");

  // The connection closes after its time is taken.
  const double o = MedianOf(runs, [&](int) {
    const auto t0 = Clock::now();
    auto db = store::OpenStoreIn(install.folder());
    db.QueryInt("SELECT count(*) FROM Commands");
    return Ms(Clock::now() - t0);
  });
  const double f = MedianOf(runs, [&](int) {
    return ToProbeRecord(probe, [&] { return Start(Probe::ProgramPath(), L"            floor", install.folder()); });
  });
  const double r = MedianOf(runs, [&](int) {
    return ToProbeRecord(probe, [&] { return install.Run(L"promptor.exe", L"            " + std::to_wstring(id)); });
  });
  std::printf("runs                              %d\n", runs);
  std::printf("open store (with key derivation)  %8.2f ms   (target < 40 ms)\n", o);
  std::printf("floor: CreateProcessW of probe     %8.2f ms\n", f);
  std::printf("promptor.exe with one id to probe  %8.2f ms   (target < 2 x floor + open = %.2f ms)\n", r, 2 * f + o);
  return 0;
}
