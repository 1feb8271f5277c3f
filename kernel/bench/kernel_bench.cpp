// Prints, as medians: kernel.exe from its start until its commands tree
// holds every command, with 0, 1,000 and 10,000 commands (a tenth of them
// members of groups), and the F5 reload at 10,000 until the tree shows the
// command another program just added.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "store/database.h"
#include "tests/harness/bench_programs.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace benchsupport;

namespace {

// n commands: groups of ten members, one group per hundred commands.
void Fill(TestInstall& install, int n) {
  auto& db = install.db();
  store::Transaction tx(db);
  auto add = db.Prepare("INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, userCommand) VALUES (?, 0, ?, ?, ?)");
  auto link = db.Prepare("INSERT INTO CommandGroups (IdCommandHead, IdCommandLinked) VALUES (?, ?)");
  const int groups = n / 100;
  std::vector<int64_t> simple;
  for (int i = 0; i < n - groups; ++i) {
    add.Reset();
    add.Bind(0, "c:\\tools\\app" + std::to_string(i) + ".exe", store::null, "run app number " + std::to_string(i));
    add.Run();
    simple.push_back(db.LastInsertId());
  }
  for (int g = 0; g < groups; ++g) {
    add.Reset();
    add.Bind(1, store::null, 0, "group number " + std::to_string(g));
    add.Run();
    const int64_t head = db.LastInsertId();
    for (int m = 0; m < 10; ++m) {
      link.Reset();
      link.Bind(head, simple[static_cast<size_t>(g * 10 + m)]);
      link.Run();
    }
  }
  tx.Commit();
  db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

struct Editor {
  HWND form = nullptr, tree = nullptr;
};

Editor FindEditor(const Process& p) {
  Editor e;
  e.form = FindProcessWindow(p.id(), L"ThunderRT6FormDC", L"Orvane Kernel");
  if (!e.form) return e;
  HWND frame = FindWindowExW(e.form, nullptr, L"ThunderRT6Frame", nullptr);
  if (frame) frame = FindWindowExW(e.form, frame, L"ThunderRT6Frame", nullptr);
  HWND tree = frame ? FindWindowExW(frame, nullptr, L"TreeView20WndClass", nullptr) : nullptr;
  e.tree = tree ? FindWindowExW(frame, tree, L"TreeView20WndClass", nullptr) : nullptr;
  return e;
}

int Count(HWND tree) { return static_cast<int>(SendMessageW(tree, TVM_GETCOUNT, 0, 0)); }

// From CreateProcess until the tree holds all n nodes.
double StartToLoadedTree(TestInstall& install, int n) {
  Editor e;
  const Started s = StartUntil(
      install, L"kernel.exe",
      [&](const Process& p) { return (e = FindEditor(p)).tree && IsWindowVisible(e.form) && Count(e.tree) == n; }, 120s);
  CloseAndWait(e.form, s.process);
  return s.ms;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 9);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Kernel");
  std::printf("runs                                        %d\n", runs);
  double empty = 0;
  for (int n : {0, 1000, 10000}) {
    TestInstall install({L"kernel.exe", L"tallyport.dll"});
    Fill(install, n);
    StartToLoadedTree(install, n);  // the first start warms the file cache
    const double m = MedianOf(runs, [&](int) { return StartToLoadedTree(install, n); });
    if (n == 0) empty = m;
    std::printf("start to loaded tree, %5d commands       %8.2f ms", n, m);
    if (n > 0) std::printf("   (%.2f x the empty start; target <= 2 x)", m / empty);
    std::printf("\n");

    if (n != 10000) continue;
    auto p = install.Run(L"kernel.exe", L"");
    Editor e;
    WaitFor([&] { return (e = FindEditor(p)).tree && Count(e.tree) == n; }, 120s, 1ms);
    int expected = n;
    const double reload = MedianOf(runs, [&](int i) {
      install.AddCommand("added " + std::to_string(i), 0, "c:\\added.exe");
      ++expected;
      return TimeMs([&] {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(e.tree, WM_KEYDOWN, VK_F5, 0, SMTO_ABORTIFHUNG, 30000, &result);
        WaitFor([&] { return Count(e.tree) == expected; }, 120s, 1ms);
      });
    });
    std::printf("F5 reload to the added command, %5d      %8.2f ms\n", n, reload);
    CloseAndWait(e.form, p);
  }
  return 0;
}
