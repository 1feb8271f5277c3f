// Maintenance's windows in this process as a keyboard user meets them: at
// the first start's widths every caption shows whole inside the grid, Tab
// goes through the frames in reading order, and every labelled field and
// button has an access key of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

#include "maintenance/app/frm_data_grid.h"
#include "maintenance/resource.h"
#include "maintenance/tests/maintenance_test_support.h"
#include "store/session.h"
#include "store/win32/store_key.h"
#include "tests/harness/form_checks.h"

using namespace maintenancetest;

namespace {

class MaintenanceKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettings();
    install_.AddCommand("take notes", 0, "c:\\tools\\notes.exe");
    install_.AddCommand("read the news", 0, "c:\\tools\\news.exe");
    maintenance::FormOptions options;
    options.programFolder = install_.folder();
    options.session = &session_;
    form_ = std::make_unique<maintenance::FrmDataGrid>(options);
    ASSERT_TRUE(form_->Create(GetModuleHandleW(nullptr)));
    form_->Show();
    SetForegroundWindow(form_->hwnd());
    harness::WaitFor(
        [&] {
          MSG m;
          while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
          return !form_->Loading();
        },
        10s);
  }
  void TearDown() override {
    form_.reset();
    ClearSettings();
    // The grid's end asks the loop to end: not this test's loop.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  HWND In(int panel, int id) const { return GetDlgItem(GetDlgItem(form_->hwnd(), panel), id); }

  harness::TestInstall install_;
  store::Session session_{
      [this](const store::OpenOptions& o) { return store::OpenStoreIn(install_.folder(), L"kernel.mdb", o); }, {}};
  std::unique_ptr<maintenance::FrmDataGrid> form_;
};

}  // namespace

TEST_F(MaintenanceKeys, EveryCaptionShowsWholeInsideTheGridAtTheFirstStartsWidths) {
  EXPECT_EQ(harness::CaptionProblems(form_->grid().listView()), "");
}

TEST_F(MaintenanceKeys, TabGoesThroughTheFramesInReadingOrder) {
  const std::vector<HWND> expected = {
      In(IDC_FRAME_ACTIONS, IDC_EDIT),
      In(IDC_FRAME_ACTIONS, IDC_ALTER),
      In(IDC_FRAME_ACTIONS, IDC_EXECUTE),
      In(IDC_FRAME_ACTIONS, IDC_SCHEDULE),
      In(IDC_FRAME_ACTIONS, IDC_DELETE),
      In(IDC_FRAME_CONFIRM, IDC_ASK_BEFORE_DEL),
      In(IDC_FRAME_FILTER, IDC_COMMAND_CONTAINS),
      In(IDC_FRAME_FILTER, IDC_SHORTCUT_CONTAINS),
      form_->grid().listView(),
  };
  for (HWND h : expected) ASSERT_NE(h, nullptr);
  EXPECT_EQ(harness::TabWalk(form_->hwnd(), form_->grid().listView(), static_cast<int>(expected.size())), expected);
}

TEST_F(MaintenanceKeys, EveryLabelAndButtonHasAnAccessKeyOfItsOwn) {
  EXPECT_EQ(
      harness::AccessKeyProblems({In(IDC_FRAME_ACTIONS, IDC_EDIT), In(IDC_FRAME_ACTIONS, IDC_ALTER),
                                  In(IDC_FRAME_ACTIONS, IDC_EXECUTE), In(IDC_FRAME_ACTIONS, IDC_SCHEDULE),
                                  In(IDC_FRAME_ACTIONS, IDC_DELETE), In(IDC_FRAME_CONFIRM, IDC_ASK_BEFORE_DEL),
                                  In(IDC_FRAME_FILTER, IDC_COMMAND_LABEL), In(IDC_FRAME_FILTER, IDC_SHORTCUT_LABEL)}),
      "");
  // A label's key takes the focus to its box; the box's key ticks it.
  HWND got = harness::PressAccessKey(form_->hwnd(), harness::AccessKey(In(IDC_FRAME_FILTER, IDC_SHORTCUT_LABEL)));
  EXPECT_EQ(got, In(IDC_FRAME_FILTER, IDC_SHORTCUT_CONTAINS))
      << "control " << GetDlgCtrlID(got) << " in " << GetDlgCtrlID(GetParent(got));
  EXPECT_EQ(harness::PressAccessKey(form_->hwnd(), harness::AccessKey(In(IDC_FRAME_FILTER, IDC_COMMAND_LABEL))),
            In(IDC_FRAME_FILTER, IDC_COMMAND_CONTAINS));
  HWND ask = In(IDC_FRAME_CONFIRM, IDC_ASK_BEFORE_DEL);
  const LRESULT before = SendMessageW(ask, BM_GETCHECK, 0, 0);
  harness::PressAccessKey(form_->hwnd(), harness::AccessKey(ask));
  EXPECT_NE(SendMessageW(ask, BM_GETCHECK, 0, 0), before);
}
