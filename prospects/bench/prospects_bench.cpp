// Prints, as medians over several runs under Wine: prospects.exe from its
// start until its window shows and until its grid holds every prospect,
// with 100, 10,000 and 100,000 prospects, beside its start with an empty
// store (there the window showing its empty grid); and the activation of
// 100 selected prospects, each with its word index, from the click until
// they have left the grid. Then, in this process, where the time of a
// filled grid goes at each size: on a new connection the start order's
// early answer (every row's place and count from the prospects' index, the
// texts of the first 200) and the whole answer (every text), the one
// query without the early answer, the rows' conversion to cells, the grid
// taking them (SetRows, and inside it the list view's SetItemCountEx), and
// the first paint.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/win32/grid.h"
#include "common/win32/settings.h"
#include "store/win32/store_key.h"
#include "prospects/core/prospect_actions.h"
#include "prospects/core/prospect_query.h"
#include "prospects/bench/prospect_rows.h"
#include "prospects/resource.h"
#include "tests/harness/bench_programs.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace benchsupport;

namespace {

// The prospects, written through to the store file for the program to read.
void AddProspects(TestInstall& install, int count) {
  prospectsbench::AddProspects(install.db(), count);
  install.db().Exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

LRESULT Send(HWND to, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(to, msg, wp, lp, SMTO_NORMAL, 30000, &result);
  return static_cast<LRESULT>(result);
}

struct Shown {
  Started started;  // its time: until the window showed
  HWND window = nullptr;
  HWND list = nullptr;
  double filledMs = 0;
};

// Starts prospects.exe and waits until its window shows and its grid holds `rows`.
Shown Start(TestInstall& install, int rows) {
  common::DeleteSetting("Orvane Prospects", "FlexGrid");
  common::DeleteSetting("Orvane Prospects", "Form");
  Shown s;
  s.started = StartUntil(
      install, L"prospects.exe",
      [&](const Process& p) {
        s.window = FindProcessWindow(p.id(), L"ThunderRT6FormDC", L"Orvane Command Prospects");
        return s.window && IsWindowVisible(s.window);
      },
      60s);
  s.list = s.window ? GetDlgItem(GetDlgItem(s.window, IDC_GRID), 1) : nullptr;
  WaitFor([&] { return s.list && Send(s.list, LVM_GETITEMCOUNT, 0, 0) == rows; }, 120s, 1ms);
  s.filledMs = s.started.SinceStart();
  return s;
}

BOOL CALLBACK FindAskBox(HWND child, LPARAM found) {
  if (GetDlgCtrlID(child) == IDC_ASK_BEFORE_ACTIVATION) *reinterpret_cast<HWND*>(found) = child;
  return TRUE;
}

void Stop(Shown& s) { s.started.process.Kill(); }

class NoEvents : public common::GridEvents {
  bool OnCellEdited(common::CellEdit&) override { return false; }
};

// The parts of a filled grid at one size, medians over runs.
void PrintSplit(int size, int runs) {
  TestInstall install({L"prospects.exe", L"tallyport.dll"});
  AddProspects(install, size);
  std::vector<double> early, whole, single, convert, setRows, countOnly, paint;
  for (int i = 0; i < runs; ++i) {
    std::vector<prospects::ProspectRow> rows;
    {
      store::Database db = store::OpenStoreIn(install.folder());
      db.Exec("PRAGMA temp_store = MEMORY");
      const auto t0 = Clock::now();
      rows = prospects::ProspectQuery().Run(db, 200, [&](const auto&) { early.push_back(Ms(Clock::now() - t0)); });
      whole.push_back(Ms(Clock::now() - t0));
    }
    {
      store::Database db = store::OpenStoreIn(install.folder());
      db.Exec("PRAGMA temp_store = MEMORY");
      single.push_back(TimeMs([&] { prospects::ProspectQuery().Run(db); }));
    }
    std::vector<common::GridRow> cells;
    convert.push_back(TimeMs([&] {
      cells.reserve(rows.size());
      for (auto& row : rows) {
        const int32_t id = row.id;
        cells.push_back({id, prospects::CellsOf(std::move(row))});
      }
    }));
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 500, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    NoEvents events;
    {
      common::Grid grid;
      std::vector<common::GridColumn> columns(5);
      grid.Create(parent, 1, RECT{0, 0, 880, 460}, events, {L"Orvane Prospects", columns});
      setRows.push_back(TimeMs([&] { grid.SetRows(std::move(cells)); }));
      paint.push_back(TimeMs([&] {
        InvalidateRect(grid.listView(), nullptr, TRUE);
        UpdateWindow(grid.listView());
      }));
    }
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, 0, 0, 800,
                                400, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    countOnly.push_back(TimeMs([&] { ListView_SetItemCountEx(list, size, LVSICF_NOSCROLL); }));
    DestroyWindow(parent);
  }
  std::printf("%7d prospects, in process: early answer %6.1f ms, every text %6.1f ms (one query %6.1f ms), cells "
              "%5.1f ms, SetRows %5.1f ms (a bare SetItemCountEx %4.1f ms), first paint %5.1f ms\n",
              size, Median(early), Median(whole), Median(single), Median(convert), Median(setRows),
              Median(countOnly), Median(paint));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 7);
  std::printf("runs                                        %d\n", runs);
  double empty = 0;
  for (int size : {0, 100, 10000, 100000}) {
    TestInstall install({L"prospects.exe", L"tallyport.dll"});
    AddProspects(install, size);
    std::vector<double> shown, filled;
    for (int i = 0; i < runs; ++i) {
      Shown s = Start(install, size);
      shown.push_back(s.started.ms);
      filled.push_back(s.filledMs);
      Stop(s);
    }
    const double f = Median(filled);
    if (size == 0) empty = f;
    std::printf("%7d prospects: window shown %8.1f ms, grid filled %8.1f ms", size, Median(shown), f);
    if (size > 0) std::printf("  (%.2f x the empty start)", f / empty);
    std::printf("\n");
  }
  std::printf("target: 10,000 and 100,000 prospects within 1.5 x the empty start\n");

  const double activation = MedianOf(runs, [&](int i) {
    TestInstall install({L"prospects.exe", L"tallyport.dll"});
    AddProspects(install, 100);
    Shown s = Start(install, 100);
    HWND ask = nullptr;
    EnumChildWindows(s.window, FindAskBox, reinterpret_cast<LPARAM>(&ask));
    Send(ask, BM_SETCHECK, BST_UNCHECKED, 0);
    // Every row selected, as Ctrl+A would.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, s.started.process.id());
    void* remote = VirtualAllocEx(process, nullptr, sizeof(LVITEMW), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    WriteProcessMemory(process, remote, &item, sizeof item, nullptr);
    Send(s.list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remote));
    const double ms = TimeMs([&] {
      PostMessageW(s.window, WM_COMMAND, MAKEWPARAM(IDC_ACTIVATE, BN_CLICKED), 0);
      WaitFor([&] { return Send(s.list, LVM_GETITEMCOUNT, 0, 0) == 0; }, 120s, 1ms);
    });
    install.Reopen();
    const auto left = install.db().QueryInt("SELECT COUNT(*) FROM Commands WHERE type = 2");
    const auto positions = install.db().QueryInt("SELECT COUNT(DISTINCT IdCommand) FROM WordGroups");
    if (left.value_or(-1) != 0 || positions.value_or(0) != 100)
      std::printf("activation run %d: %lld prospects left, %lld commands indexed\n", i,
                  static_cast<long long>(left.value_or(-1)), static_cast<long long>(positions.value_or(0)));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    Stop(s);
    return ms;
  });
  std::printf("activation of 100 selected rows with their word index %8.1f ms   (target < 1000 ms)\n", activation);
  for (int size : {10000, 100000}) PrintSplit(size, runs);
  return 0;
}
