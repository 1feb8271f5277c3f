// Median times of CExistsCommand and of a CGatherScheduledCommands call
// with nothing due, through Storelink.dll, on stores of 1,000 and 100,000
// commands. The store's password comes from ORVANE_STORE_PASSWORD and the
// built library from ORVANE_BIN, as for the tests.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "common/win32/text.h"
#include "storelink/bench/bench_store.h"
#include "storelink/storelink.h"
#include "tests/harness/bench_programs.h"

namespace {

using namespace storelink::api;

store::DateTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

struct Result {
  benchsupport::Figures lookup, gather;
};

bool Run(int commands, const std::string& password, Result& result) {
  const benchsupport::ScratchFolder scratch(L"storelink-bench-" + std::to_wstring(commands), {kLibraryFile});
  const std::filesystem::path& folder = scratch.path();
  const std::filesystem::path dll = folder / kLibraryFile;
  {
    auto db = store::Database::Create(common::Narrow((folder / L"kernel.mdb").wstring()), password);
    storelink::bench::FillStore(db, commands, LocalNow());
  }
  bool ok = false;
  if (HMODULE module = LoadLibraryW(dll.c_str())) {
    auto bind = [&](const char* name) { return reinterpret_cast<void*>(GetProcAddress(module, name)); };
    auto open = reinterpret_cast<OpenDatabaseFn>(bind(kOpenDatabase));
    auto close = reinterpret_cast<CloseDatabaseFn>(bind(kCloseDatabase));
    auto exists = reinterpret_cast<ExistsCommandFn>(bind(kExistsCommand));
    auto gather = reinterpret_cast<GatherScheduledCommandsFn>(bind(kGatherScheduledCommands));
    if (open && close && exists && gather && open() == 1) {
      std::mt19937 rng(7);
      std::uniform_int_distribution<int> pick(0, commands - 1);
      char ids[kDueIdsSize];
      bool found = true, nothingDue = true;
      result.lookup = benchsupport::Measure(5001, [&](int) {
        found &= exists(storelink::bench::ShortcutOf(pick(rng)).c_str(), ids) == 1;
      });
      result.gather = benchsupport::Measure(5001, [&](int) { nothingDue &= gather(ids) == 1 && ids[0] == '\0'; });
      close();
      ok = found && nothingDue;
      if (!ok) std::fprintf(stderr, "unexpected results from the exports\n");
    } else {
      std::fprintf(stderr, "Storelink.dll did not open the store\n");
    }
    FreeLibrary(module);
  }
  return ok;
}

}  // namespace

int main() {
  const std::string password = benchsupport::SetStoreKeyFromEnvironment();
  if (password.empty()) return 2;
  std::printf("Through Storelink.dll\n%10s  %24s  %24s\n", "commands", "CExistsCommand us",
              "CGatherScheduled us");
  std::printf("%10s  %11s %12s  %11s %12s\n", "", "median", "p90", "median", "p90");
  Result small, large;
  for (auto [commands, r] : {std::pair<int, Result*>{1000, &small}, {100000, &large}}) {
    if (!Run(commands, password, *r)) return 1;
    std::printf("%10d  %11.1f %12.1f  %11.1f %12.1f\n", commands, r->lookup.median, r->lookup.p90, r->gather.median,
                r->gather.p90);
  }
  std::printf("ratio 100,000 / 1,000: CExistsCommand %.2f, CGatherScheduledCommands %.2f\n",
              large.lookup.median / small.lookup.median, large.gather.median / small.gather.median);
  return 0;
}
