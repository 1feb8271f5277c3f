// Prospects' window in this process, with the program's own resources: it
// carries Prospects' icon at the large and the small size, never the
// system's plain application icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

#include "common/win32/handles.h"
#include "prospects/app/frm_data_grid.h"
#include "prospects/resource.h"
#include "tests/harness/icon_match.h"

namespace {

const int kStockIcon = static_cast<int>(reinterpret_cast<UINT_PTR>(IDI_APPLICATION));

}  // namespace

TEST(ProspectsIcons, TheComparisonKnowsTheStockIconAndTellsItFromProspects) {
  const HICON stock = LoadIconW(nullptr, IDI_APPLICATION);
  EXPECT_TRUE(harness::IconMatchesResource(stock, nullptr, kStockIcon));
  EXPECT_FALSE(harness::IconMatchesResource(stock, GetModuleHandleW(nullptr), IDI_PROSPECTS));
}

TEST(ProspectsIcons, TheWindowCarriesProspectsIconAtBothSizes) {
  store::Session session([](const store::OpenOptions&) -> store::Database { throw std::runtime_error("no store in this test"); },
                         {});
  prospects::FormOptions options;
  options.session = &session;
  prospects::FrmDataGrid form(options);
  ASSERT_TRUE(form.Create(GetModuleHandleW(nullptr)));
  HWND window = form.hwnd();
  const SIZE large{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  const SIZE small_{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  struct Case {
    const char* what;
    HICON icon;
    SIZE size;
  };
  // The title bar takes the window's icons; the task switcher and the
  // taskbar fall back on the class's.
  for (const Case& c :
       {Case{"the big icon", reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), large},
        Case{"the small icon", reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0)), small_},
        Case{"the class's big icon", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), large},
        Case{"the class's small icon", reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM)), small_}}) {
    EXPECT_TRUE(harness::IconMatchesResource(c.icon, GetModuleHandleW(nullptr), IDI_PROSPECTS)) << c.what;
    EXPECT_FALSE(harness::IconMatchesResource(c.icon, nullptr, kStockIcon)) << c.what;
    const SIZE pixels = harness::IconSize(c.icon);
    EXPECT_EQ(pixels.cx, c.size.cx) << c.what;
    EXPECT_EQ(pixels.cy, c.size.cy) << c.what;
  }
  DestroyWindow(window);
  // Its end asks the loop to end: not this test's loop.
  MSG quit;
  while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}
