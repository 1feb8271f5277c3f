// Prints, as medians over many runs: opening the store (key derivation
// included), a bare CreateProcessW of the probe until it has recorded its
// start (the floor), and promptor.exe with one id until the probe it runs
// has recorded its start.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 25;
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto id = install.AddCommand("bench probe", 0, common::Narrow(Probe::ProgramPath()));
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");

  std::vector<double> open, floor, promptor;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    auto db = common::OpenStoreIn(install.folder());
    db.QueryInt("SELECT count(*) FROM Commands");
    open.push_back(Ms(Clock::now() - t0));
  }
  for (int i = 0; i < runs; ++i) {
    size_t before = probe.Records().size();
    auto t0 = Clock::now();
    auto p = Start(Probe::ProgramPath(), L"            floor", install.folder());
    WaitFor([&] { return probe.Records().size() > before; }, 30s, 1ms);
    floor.push_back(Ms(Clock::now() - t0));
    p.Wait(30s);
  }
  for (int i = 0; i < runs; ++i) {
    size_t before = probe.Records().size();
    auto t0 = Clock::now();
    auto p = install.Run(L"promptor.exe", L"            " + std::to_wstring(id));
    WaitFor([&] { return probe.Records().size() > before; }, 30s, 1ms);
    promptor.push_back(Ms(Clock::now() - t0));
    p.Wait(30s);
  }
  const double o = Median(open), f = Median(floor), r = Median(promptor);
  std::printf("runs                              %d\n", runs);
  std::printf("open store (with key derivation)  %8.2f ms   (target < 40 ms)\n", o);
  std::printf("floor: CreateProcessW of probe     %8.2f ms\n", f);
  std::printf("promptor.exe with one id to probe  %8.2f ms   (target < 2 x floor + open = %.2f ms)\n", r, 2 * f + o);
  return 0;
}
