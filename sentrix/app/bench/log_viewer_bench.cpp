// The log viewer's listing of 1,000 and 100,000 runs of a period out of a
// store of 1,000,000: the viewer's own listing (the period check, the list
// emptied, CListLog through Storelink.dll into the viewer's sorted list
// box with its redraw off), beside the same indexed query alone and the
// list box's own fill with the same lines, in the same run. The store's
// password comes from ORVANE_STORE_PASSWORD and the built library from
// ORVANE_BIN, as for the tests.
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/win32/text.h"
#include "sentrix/app/log_viewer.h"
#include "sentrix/app/resource.h"
#include "sentrix/app/store_link.h"
#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/period.h"
#include "storelink/core/queries.h"
#include "storelink/storelink.h"
#include "tests/harness/bench_programs.h"

namespace {

constexpr int kStoreRows = 1000000;
constexpr int kSpacingSeconds = 30;
constexpr int kRepeats = 7;

template <typename Call>
double MedianMs(Call&& call) {
  return benchsupport::MedianOf(kRepeats, [&](int) {
    const double ms = benchsupport::TimeMs(call);
    // The paint the listing asked for happens here, outside the timing.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    return ms;
  });
}

// Runs every 30 seconds from 2025-01-01 00:00:30 on, over 1,000 commands,
// made by the engine itself in one statement (a row at a time through the
// API takes many minutes under Wine).
void FillLog(const store::Database& db) {
  db.Exec("PRAGMA cache_size = -262144");
  store::Transaction transaction(db);
  db.Run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
         "INSERT INTO Log (userCommand, timeOfExecution) "
         "SELECT 'command ' || (i % ?2), strftime('%Y-%m-%d %H:%M:%S', ?3 + i * ?4, 'unixepoch') FROM n",
         kStoreRows, 1000, int64_t{1735689600} /* 2025-01-01 00:00:00 */, kSpacingSeconds);
  transaction.Commit();
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

struct Period {
  int rows;
  const char* from;  // as typed in the viewer
  const char* to;
};

}  // namespace

int main() {
  const std::string password = benchsupport::SetStoreKeyFromEnvironment();
  if (password.empty()) return 2;
  const benchsupport::ScratchFolder scratch(L"log-viewer-bench", {storelink::api::kLibraryFile});
  const std::filesystem::path& folder = scratch.path();
  const std::string storePath = common::Narrow((folder / L"kernel.mdb").wstring());
  const double madeMs = benchsupport::TimeMs([&] {
    auto db = store::Database::Create(storePath, password);
    FillLog(db);
  });
  std::printf("store of %d log rows made in %.1f s\n", kStoreRows, madeMs / 1000);

  int result = 0;
  {
    sentrix::StoreLink link(folder.wstring() + L"\\");
    if (link.OpenDatabase() != sentrix::StoreResult::kDone) {
      std::fprintf(stderr, "Storelink.dll did not open the store\n");
      result = 1;
    }
    const auto query = store::Database::Open(storePath, password);
    HWND viewer = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOG_VIEWER), nullptr, &QuietProc, 0);
    HWND list = GetDlgItem(viewer, IDC_LOG_LIST);
    ShowWindow(viewer, SW_SHOWNOACTIVATE);
    const sentrix::LogLister lister = [&](HWND box, const std::string& from, const std::string& to, uint32_t& e) {
      const bool ok = link.ListLog(box, from, to);
      e = link.lastError();
      return ok;
    };
    // 1,000 runs: 8 h 20 min; 100,000 runs: 34 days 17 h 20 min; each ends
    // carry the second 1, so the run at the first minute is not in it.
    const Period periods[] = {{1000, "2025/03/01 00:00", "2025/03/01 08:20"},
                              {100000, "2025/03/01 00:00", "2025/04/04 17:20"}};
    std::printf("%8s  %14s  %14s  %14s  %10s\n", "rows", "viewer ms", "query ms", "list fill ms",
                "viewer / (query + fill)");
    for (const Period& p : periods) {
      if (result) break;
      bool listed = true;
      const double viewerMs = MedianMs([&] {
        listed &= sentrix::ListPeriod(list, p.from, p.to, lister).outcome == sentrix::LogListing::Outcome::kListed;
      });
      const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
      // The same indexed query, every row read, on a connection of its own.
      const auto from = storelink::ReadPeriodString(p.from), to = storelink::ReadPeriodString(p.to);
      int rows = 0;
      const double queryMs = MedianMs([&] {
        rows = 0;
        auto s = query.Prepare(storelink::sql::kLogRange);
        s.Bind(from->Text(), to->Text());
        while (s.Step()) {
          const std::string time = s.Text(0), command = s.Text(1);
          rows += !time.empty() && !command.empty();
        }
      });
      // The list box's own fill with the lines the viewer showed.
      std::vector<std::wstring> lines(static_cast<size_t>(count));
      for (LRESULT i = 0; i < count; ++i) {
        lines[static_cast<size_t>(i)].resize(static_cast<size_t>(SendMessageW(list, LB_GETTEXTLEN, i, 0)));
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(lines[static_cast<size_t>(i)].data()));
      }
      const double fillMs = MedianMs([&] {
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        for (const std::wstring& line : lines) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
      });
      if (!listed || count != p.rows || rows != p.rows) {
        std::fprintf(stderr, "expected %d rows: the viewer listed %ld, the query read %d\n", p.rows,
                     static_cast<long>(count), rows);
        result = 1;
      }
      std::printf("%8d  %14.1f  %14.1f  %14.1f  %10.2f\n", p.rows, viewerMs, queryMs, fillMs,
                  viewerMs / (queryMs + fillMs));
    }
    DestroyWindow(viewer);
    link.CloseDatabase();
  }
  return result;
}
