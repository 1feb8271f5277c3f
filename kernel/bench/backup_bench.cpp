// Prints, as medians: the work behind Kernel's "Export commands…" and
// "Import commands…" (and storetool's export and import), on a store of
// 1,000 and 10,000 commands with their word graph: the export written to
// its file, and the file read, checked and imported into an empty store
// (the carried word positions) or merged into a store that has every
// command already (each one skipped).
#include <windows.h>

#include <cstdio>
#include <string>

#include "store/database.h"
#include "store/storetool/transfer.h"
#include "store/storetool/transfer_file.h"
#include "store/word_index.h"
#include "tests/harness/bench_support.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace benchsupport;

namespace {

// n commands "run tool N", every tenth with a shortcut, indexed.
void Fill(TestInstall& install, int n) {
  auto& db = install.db();
  store::Transaction tx(db);
  auto add = db.Prepare("INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) VALUES (0, 0, ?, ?, ?)");
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    add.Reset();
    add.Bind("c:\\tools\\t" + k + ".exe", "run tool " + k, i % 10 == 0 ? std::optional<std::string>("S" + k) : std::nullopt);
    add.Run();
    store::IndexCommandWords(db, db.LastInsertId());
  }
  tx.Commit();
}

void Empty(store::Database& db) {
  db.Exec("DELETE FROM CommandGroups; DELETE FROM WordGroups; DELETE FROM Commands");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 5);
  std::printf("runs                                        %d\n", runs);
  for (int n : {1000, 10000}) {
    TestInstall from, to;
    Fill(from, n);
    const std::wstring file = from.Path(L"commands.json");
    const double exported = MedianOf(runs, [&](int) {
      return TimeMs([&] { storetool::WriteExportFile(file, storetool::ExportCommands(from.db()).document); });
    });
    std::printf("export to its file, %5d commands          %8.2f ms\n", n, exported);
    const double imported = MedianOf(runs, [&](int) {
      Empty(to.db());
      return TimeMs([&] {
        storetool::ImportCommands(to.db(), storetool::CommandSet::Read(storetool::ReadExportFile(file)),
                                  storetool::ImportMode::kMerge);
      });
    });
    std::printf("import into an empty store, %5d          %8.2f ms\n", n, imported);
    const double merged = MedianOf(runs, [&](int) {
      return TimeMs([&] {
        storetool::ImportCommands(to.db(), storetool::CommandSet::Read(storetool::ReadExportFile(file)),
                                  storetool::ImportMode::kMerge);
      });
    });
    std::printf("merge, every command skipped, %5d        %8.2f ms\n", n, merged);
  }
  return 0;
}
