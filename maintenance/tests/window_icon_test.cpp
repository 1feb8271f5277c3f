// Maintenance's windows in this process, with the program's own resources:
// the grid and the batch editor carry Maintenance's icon at the large and
// the small size, never the system's plain application icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>

#include "common/win32/handles.h"
#include "store/win32/store_key.h"
#include "maintenance/app/frm_batch_edit.h"
#include "maintenance/app/frm_data_grid.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"
#include "store/last_run.h"
#include "tests/harness/icon_match.h"

using namespace maintenancetest;

namespace {

const int kStockIcon = static_cast<int>(reinterpret_cast<UINT_PTR>(IDI_APPLICATION));

struct Shown {
  HICON big = nullptr, small_ = nullptr;  // WM_GETICON
  HICON classBig = nullptr, classSmall = nullptr;
};

Shown IconsOf(HWND window) {
  return {reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)),
          reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)),
          reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)),
          reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM))};
}

// Each of the window's icons is Maintenance's, at the size the system
// draws it there, and not the stock one.
void ExpectMaintenanceIcons(const Shown& shown, const char* window) {
  const HMODULE self = GetModuleHandleW(nullptr);
  const SIZE large{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  const SIZE small_{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  struct Case {
    const char* what;
    HICON icon;
    SIZE size;
  };
  for (const Case& c : {Case{"the big icon", shown.big, large}, Case{"the small icon", shown.small_, small_},
                        Case{"the class's big icon", shown.classBig, large},
                        Case{"the class's small icon", shown.classSmall, small_}}) {
    EXPECT_TRUE(harness::IconMatchesResource(c.icon, self, IDI_MAINTENANCE)) << window << ": " << c.what;
    EXPECT_FALSE(harness::IconMatchesResource(c.icon, nullptr, kStockIcon)) << window << ": " << c.what;
    const SIZE pixels = harness::IconSize(c.icon);
    EXPECT_EQ(pixels.cx, c.size.cx) << window << ": " << c.what;
    EXPECT_EQ(pixels.cy, c.size.cy) << window << ": " << c.what;
  }
}

class MaintenanceIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    notes_ = static_cast<int32_t>(install_.AddCommand("take notes", 0, "c:\\tools\\notes.exe"));
    store::EnsureLastRuns(install_.db());
  }
  void TearDown() override {
    ClearSettings();
    // The grid's end asks the loop to end: not this test's loop.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  std::unique_ptr<maintenance::FrmDataGrid> OpenGrid() {
    maintenance::FormOptions options;
    options.programFolder = install_.folder();
    options.session = &session_;
    auto form = std::make_unique<maintenance::FrmDataGrid>(options);
    if (!form->Create(GetModuleHandleW(nullptr))) return nullptr;
    return form;
  }

  harness::TestInstall install_;
  store::Session session_{
      [this](const store::OpenOptions& o) { return store::OpenStoreIn(install_.folder(), L"kernel.mdb", o); }, {}};
  int32_t notes_ = 0;
};

// What the batch editor shows while its own loop runs; the timer's look
// closes it again.
Shown batchShown;
bool batchSeen = false;

void CALLBACK LookAtBatch(HWND, UINT, UINT_PTR, DWORD) {
  HWND batch = FindWindowW(common::kFormClass, maintenance::kBatchTitle);
  if (!batch || batchSeen) return;
  batchSeen = true;
  batchShown = IconsOf(batch);
  PostMessageW(batch, WM_CLOSE, 0, 0);
}

}  // namespace

TEST_F(MaintenanceIcons, TheComparisonKnowsTheStockIconAndTellsItFromMaintenances) {
  const HICON stock = LoadIconW(nullptr, IDI_APPLICATION);
  EXPECT_TRUE(harness::IconMatchesResource(stock, nullptr, kStockIcon));
  EXPECT_FALSE(harness::IconMatchesResource(stock, GetModuleHandleW(nullptr), IDI_MAINTENANCE));
}

TEST_F(MaintenanceIcons, TheGridAndTheBatchEditorCarryMaintenancesIconAtBothSizes) {
  auto grid = OpenGrid();
  ASSERT_NE(grid, nullptr);
  ExpectMaintenanceIcons(IconsOf(grid->hwnd()), "the grid");

  // The batch editor runs its own loop until it is closed; a timer of this
  // thread looks at it from inside that loop.
  batchSeen = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, &LookAtBatch);
  ASSERT_NE(timer, 0u);
  maintenance::BatchOptions options;
  options.owner = grid->hwnd();
  options.db = &install_.db();
  options.reader = session_.Background();
  options.ids = {notes_};
  maintenance::FrmBatchEdit batch(options);
  batch.ShowModal(GetModuleHandleW(nullptr));
  KillTimer(nullptr, timer);
  ASSERT_TRUE(batchSeen) << "the batch editor was open";
  ExpectMaintenanceIcons(batchShown, "the batch editor");
}
