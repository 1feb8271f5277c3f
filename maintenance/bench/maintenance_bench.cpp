// Under Wine, on stores of 1,000 and 10,000 commands with 100,000 and
// 1,000,000 log rows, beside Maintenance's start with an empty store in the
// same run: the time from the start of maintenance.exe to its filled grid
// (a new process: a cold connection), at the first start (a store without
// the Log's summary: the grid comes with "last runs: counting…", and the
// time until the column has filled in is printed beside it) and later
// ones, the F5 reload after another program's change (one that keeps the
// rows' order, and a run logged, which moves its row), a header-click sort
// and a filter keystroke (the window in this process, each until its rows
// are painted), and the last runs read cold three ways. Medians.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "maintenance/app/frm_data_grid.h"
#include "maintenance/bench/bench_store.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"
#include "store/last_run.h"
#include "store/session.h"
#include "store/win32/store_key.h"
#include "tests/harness/bench_programs.h"

using namespace std::chrono_literals;
using benchsupport::Clock;
using benchsupport::Median;
using benchsupport::MedianOf;
using benchsupport::Ms;
using benchsupport::TimeMs;

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps this thread's messages until the form has taken the rows it asked for.
void UntilLoaded(const maintenance::FrmDataGrid& form) {
  const auto deadline = Clock::now() + 60s;
  for (;;) {
    Pump();
    if (!form.Loading() || Clock::now() > deadline) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

struct StartFigures {
  double grid = 0;      // the window shows every row
  double lastRuns = 0;  // ... and no row says "counting" any more
};

// From the start of maintenance.exe until its window shows the filled grid,
// and until the Last Execution column has filled in.
StartFigures StartToGrid(harness::TestInstall& install, int expectedRows) {
  HWND form = nullptr, list = nullptr;
  StartFigures f;
  auto started = benchsupport::StartUntil(
      install, L"maintenance.exe",
      [&](const harness::Process& p) {
        if (!form) form = harness::FindProcessWindow(p.id(), maintenancetest::kForm, maintenancetest::kTitle);
        if (!form || !IsWindowVisible(form)) return false;
        if (!list) list = GetDlgItem(GetDlgItem(form, IDC_GRID), 1);
        return list && maintenancetest::RowCount(list) == expectedRows;
      },
      120s);
  f.grid = started.ms;
  f.lastRuns = f.grid;
  if (list && expectedRows > 0) {
    const std::wstring counting = L"last runs: counting\u2026";
    harness::WaitFor([&] { return maintenancetest::Cell(list, 0, 2) != counting; }, 120s, 1ms);
    f.lastRuns = started.SinceStart();
  }
  // Esc ends it as a user would (the layout saved), never a WM_CLOSE.
  if (form) PostMessageW(form, WM_KEYDOWN, VK_ESCAPE, 0);
  if (!started.process.Wait(30s)) started.process.Kill();
  return f;
}

struct Figures {
  double firstStart = 0, firstFilled = 0, start = 0, reload = 0, reloadMoved = 0, sort = 0, filter = 0;
  double summary = 0, correlated = 0, aggregate = 0;
};

// On a connection opened for each run, the opening not counted.
template <typename Call>
double Cold(harness::TestInstall& install, int runs, Call&& call) {
  return MedianOf(runs, [&](int) {
    auto db = store::OpenStoreIn(install.folder());
    return TimeMs([&] { call(db); });
  });
}

Figures Measure(int commands, int logRows, int runs) {
  Figures f;
  harness::TestInstall install({L"maintenance.exe", L"tallyport.dll"});
  maintenance::bench::FillStore(install.db(), commands, logRows);
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  int expected = commands;
  const StartFigures first = StartToGrid(install, expected);  // makes the summary
  f.firstStart = first.grid;
  f.firstFilled = first.lastRuns;
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  f.start = MedianOf(runs, [&](int) { return StartToGrid(install, expected).grid; });

  if (commands > 0) {
    using maintenance::bench::CountRows;
    f.summary = Cold(install, runs, [](auto& db) { CountRows(db, maintenance::bench::kSummaryLookup); });
    f.correlated = Cold(install, std::min(runs, 5), [](auto& db) { CountRows(db, maintenance::bench::kCorrelatedMax); });
    f.aggregate = Cold(install, 3, [](auto& db) { CountRows(db, maintenance::bench::kDescribedAggregate); });
  }

  // The window in this process, on connections of its own.
  store::Session session(
      [&](const store::OpenOptions& o) { return store::OpenStoreIn(install.folder(), L"kernel.mdb", o); }, {});
  maintenance::FormOptions options;
  options.programFolder = install.folder();
  options.session = &session;
  {
    maintenance::FrmDataGrid form(options);
    if (!form.Create(GetModuleHandleW(nullptr))) return f;
    form.Show();
    UntilLoaded(form);
    HWND list = form.grid().listView();
    std::vector<double> reload, reloadMoved, sort, filter;
    // Another program's changes, each followed by the F5 key-up that asks
    // for a reload: a shortcut set (the rows keep their order), and a run
    // logged (that row moves to the end of the start order).
    auto other = store::OpenStoreIn(install.folder());
    for (int i = 0; i < runs * 3 && commands > 0; ++i) {
      const int64_t id = 1 + (i * 7919) % commands;
      other.Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", std::string("Q").append(std::to_string(i)), id);
      auto t0 = Clock::now();
      SendMessageW(form.hwnd(), WM_KEYUP, VK_F5, 0);
      UntilLoaded(form);
      UpdateWindow(list);
      reload.push_back(Ms(Clock::now() - t0));
      Pump();
      char when[32];
      std::snprintf(when, sizeof when, "2030-01-01 00:%02d:%02d", i / 60, i % 60);
      other.Run("INSERT INTO Log (userCommand, timeOfExecution) SELECT userCommand, ? FROM Commands WHERE IdCommand = ?",
                std::string(when), id);
      t0 = Clock::now();
      SendMessageW(form.hwnd(), WM_KEYUP, VK_F5, 0);
      UntilLoaded(form);
      UpdateWindow(list);
      reloadMoved.push_back(Ms(Clock::now() - t0));
      Pump();
    }
    for (int i = 0; i < runs * 3; ++i) {
      auto t0 = Clock::now();
      NMLISTVIEW click{};
      click.hdr.hwndFrom = list;
      click.hdr.idFrom = common::Grid::kListViewId;
      click.hdr.code = LVN_COLUMNCLICK;
      click.iItem = -1;
      click.iSubItem = 1 + (i % 4);  // each data column in turn
      SendMessageW(form.grid().hwnd(), WM_NOTIFY, common::Grid::kListViewId, reinterpret_cast<LPARAM>(&click));
      UntilLoaded(form);
      UpdateWindow(list);
      sort.push_back(Ms(Clock::now() - t0));
      Pump();
      HWND box = GetDlgItem(GetDlgItem(form.hwnd(), IDC_FRAME_FILTER), IDC_COMMAND_CONTAINS);
      for (wchar_t key : {L'o', L'\b'}) {  // a letter, and the box emptied again
        t0 = Clock::now();
        SendMessageW(box, WM_CHAR, key, 1);
        UntilLoaded(form);
        UpdateWindow(list);
        filter.push_back(Ms(Clock::now() - t0));
        Pump();
      }
    }
    f.reload = Median(reload);
    f.reloadMoved = Median(reloadMoved);
    f.sort = Median(sort);
    f.filter = Median(filter);
  }
  Pump();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = benchsupport::Runs(argc, argv, 7);
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  maintenancetest::ClearSettings();
  const Figures empty = Measure(0, 0, runs);
  std::printf("runs %d\n", runs);
  std::printf("empty store: start to window %.1f ms\n", empty.start);
  std::printf("%-21s %9s %7s %11s %9s %7s %9s %9s %8s %8s | cold last runs: %8s %9s %9s\n", "commands / log rows",
              "1st start", "x empty", "1st filled", "start", "x empty", "F5 (same)", "F5 (move)", "sort", "filter", "summary", "corr. MAX",
              "aggregate");
  for (const auto& [commands, logRows] : {std::pair{1000, 100000}, std::pair{1000, 1000000},
                                          std::pair{10000, 100000}, std::pair{10000, 1000000}}) {
    const Figures f = Measure(commands, logRows, runs);
    std::printf("%6d / %-12d %6.0f ms %6.2f %8.0f ms %6.0f ms %6.2f %6.1f ms %6.1f ms %5.1f ms %5.1f ms | %14.1f ms %6.1f ms %6.0f ms\n",
                commands, logRows, f.firstStart, empty.start > 0 ? f.firstStart / empty.start : 0, f.firstFilled, f.start, empty.start > 0 ? f.start / empty.start : 0, f.reload,
                f.reloadMoved, f.sort, f.filter, f.summary, f.correlated, f.aggregate);
  }
  std::printf("targets: first start and start within 1.5 x the empty start at 10,000 / 1,000,000; reload, sort and "
              "filter < 100 ms\n");
  maintenancetest::ClearSettings();
  return 0;
}
