// Prints, as medians over many runs measured in the same run, Promptor's run
// with one id until the program it runs has recorded its start, against the
// floor that any such run pays under Wine:
//   - the probe with Promptor's imports of user32 and crypt32, until it has
//     recorded its start (what the loader makes a user32 program pay);
//   - opening the store (key read and key derivation included);
//   - a bare start of the probe, which imports only kernel32, until it has
//     recorded its start (the program Promptor runs).
// Then Promptor's parts on their own: with an id that names no command it
// opens the store and ends without starting anything.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// From the start that `run` makes until that process has ended.
double ToEnd(const std::function<Process()>& run) {
  const auto t0 = Clock::now();
  const Process p = run();
  p.Wait(30s);
  return Ms(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 25);
  Probe probe;
  TestInstall install({L"promptor.exe"});
  auto id = install.AddCommand("bench probe", 0, common::Narrow(Probe::ProgramPath()));
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  const std::wstring bareUser32 = TestBinFolder() + L"\\bare_user32_probe.exe";
  const std::wstring blanks = L"            ";

  // Each figure's runs alternate with the others', so that a change in the
  // machine's load meets all of them alike.
  std::vector<double> user32, open, bare, promptor, noCommand;
  for (int i = 0; i < runs; ++i) {
    user32.push_back(ToProbeRecord(probe, [&] { return Start(bareUser32, blanks + L"floor", install.folder()); }));
    open.push_back(TimeMs([&] {
      // The connection closes after its time is taken.
      auto db = store::OpenStoreIn(install.folder());
      db.QueryInt("SELECT count(*) FROM Commands");
    }));
    bare.push_back(
        ToProbeRecord(probe, [&] { return Start(Probe::ProgramPath(), blanks + L"floor", install.folder()); }));
    promptor.push_back(
        ToProbeRecord(probe, [&] { return install.Run(L"promptor.exe", blanks + std::to_wstring(id)); }));
    noCommand.push_back(ToEnd([&] { return install.Run(L"promptor.exe", blanks + L"32000"); }));
  }
  const double u = Median(user32), o = Median(open), f = Median(bare), r = Median(promptor), n = Median(noCommand);
  const double floor = u + o + f;
  std::printf("runs                                           %d\n", runs);
  std::printf("open store (with key derivation)               %8.2f ms   (target < 40 ms)\n", o);
  std::printf("bare start: probe (kernel32 only) to record    %8.2f ms\n", f);
  std::printf("bare user32 + crypt32 program to record        %8.2f ms\n", u);
  std::printf("floor = user32 program + open + bare start     %8.2f ms\n", floor);
  std::printf("promptor.exe with one id to probe              %8.2f ms   %.2fx the floor (target <= 1.1x)\n", r,
              r / floor);
  std::printf("promptor.exe with an id of no command, to end  %8.2f ms\n", n);
  return 0;
}
