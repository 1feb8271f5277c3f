// Prospects' window in this process as a keyboard user meets it: at the
// first start's widths every caption ("Times captured", "Referent To"
// among them) shows whole inside the grid, Tab goes through the frames in
// reading order, and every labelled field and button has an access key of
// its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "common/win32/settings.h"
#include "prospects/app/frm_data_grid.h"
#include "prospects/resource.h"
#include "store/session.h"
#include "tests/harness/form_checks.h"

namespace {

class ProspectsKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    common::DeleteSetting(prospects::kSettingsApplication, "FlexGrid");
    common::DeleteSetting(prospects::kSettingsApplication, "Form");
    prospects::FormOptions options;
    options.session = &session_;
    form_ = std::make_unique<prospects::FrmDataGrid>(options);
    ASSERT_TRUE(form_->Create(GetModuleHandleW(nullptr)));
    form_->Show();
    SetForegroundWindow(form_->hwnd());
  }
  void TearDown() override {
    form_.reset();
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  HWND In(int panel, int id) const { return GetDlgItem(GetDlgItem(form_->hwnd(), panel), id); }

  // The window's layout and keys need no store.
  store::Session session_{[](const store::OpenOptions&) -> store::Database { throw std::runtime_error("no store"); },
                          {}};
  std::unique_ptr<prospects::FrmDataGrid> form_;
};

}  // namespace

TEST_F(ProspectsKeys, EveryCaptionShowsWholeInsideTheGridAtTheFirstStartsWidths) {
  EXPECT_EQ(harness::CaptionProblems(form_->grid().listView()), "");
}

TEST_F(ProspectsKeys, TabGoesThroughTheFramesInReadingOrder) {
  // The filter and its buttons at the left, row by row, then the two boxes
  // at the right.
  const std::vector<HWND> expected = {
      In(IDC_FRAME_FILTER, IDC_FILTER),
      In(IDC_FRAME_FILTER, IDC_ADD_START_MENU),
      In(IDC_FRAME_FILTER, IDC_ACTIVATE),
      In(IDC_FRAME_FILTER, IDC_ACTIVATE_PARAMETRIZE),
      In(IDC_FRAME_FILTER, IDC_HIDE),
      In(IDC_FRAME_FILTER, IDC_UNHIDE),
      In(IDC_FRAME_ASK, IDC_ASK_BEFORE_ACTIVATION),
      In(IDC_FRAME_CLEAN, IDC_DELETE_ALL_ON_EXIT),
      form_->grid().listView(),
  };
  for (HWND h : expected) ASSERT_NE(h, nullptr);
  EXPECT_EQ(harness::TabWalk(form_->hwnd(), form_->grid().listView(), static_cast<int>(expected.size())), expected);
}

TEST_F(ProspectsKeys, EveryLabelAndButtonHasAnAccessKeyOfItsOwn) {
  EXPECT_EQ(harness::AccessKeyProblems({In(IDC_FRAME_FILTER, IDC_FILTER_LABEL), In(IDC_FRAME_FILTER, IDC_ACTIVATE),
                                        In(IDC_FRAME_FILTER, IDC_ACTIVATE_PARAMETRIZE), In(IDC_FRAME_FILTER, IDC_HIDE),
                                        In(IDC_FRAME_FILTER, IDC_UNHIDE), In(IDC_FRAME_ASK, IDC_ASK_BEFORE_ACTIVATION),
                                        In(IDC_FRAME_CLEAN, IDC_DELETE_ALL_ON_EXIT),
                                        In(IDC_FRAME_FILTER, IDC_ADD_START_MENU)}),
            "");
  SetFocus(form_->grid().listView());
  EXPECT_EQ(harness::PressAccessKey(form_->hwnd(), harness::AccessKey(In(IDC_FRAME_FILTER, IDC_FILTER_LABEL))),
            In(IDC_FRAME_FILTER, IDC_FILTER));
  for (int id : {IDC_ASK_BEFORE_ACTIVATION, IDC_DELETE_ALL_ON_EXIT}) {
    HWND box = In(id == IDC_ASK_BEFORE_ACTIVATION ? IDC_FRAME_ASK : IDC_FRAME_CLEAN, id);
    const LRESULT before = SendMessageW(box, BM_GETCHECK, 0, 0);
    harness::PressAccessKey(form_->hwnd(), harness::AccessKey(box));
    EXPECT_NE(SendMessageW(box, BM_GETCHECK, 0, 0), before) << id;
  }
}
