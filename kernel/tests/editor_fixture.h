// The editor window in this process, on the store of a fresh install, for
// the in-process tests of its form and of its editors.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "kernel/frm_commands.h"
#include "kernel/tests/kernel_test_support.h"
#include "store/win32/store_key.h"
#include "tests/harness/wine_harness.h"

namespace kerneltest {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearKernelSettings();
    state_.quitWithLastForm = false;
    install_ = std::make_unique<harness::TestInstall>();
    state_.programFolder = install_->folder();
    state_.db = std::make_unique<store::Database>(store::OpenStoreIn(install_->folder()));
  }
  void TearDown() override {
    form_.reset();
    Pump();
    state_.db.reset();
    install_.reset();
    ClearKernelSettings();
  }
  // Creates, loads and shows the form, as Kernel's start-up does.
  kernel::FrmCommands& Open(bool withCommandLine = false) {
    state_.startedWithCommandLine = withCommandLine;
    form_ = std::make_unique<kernel::FrmCommands>(state_);
    EXPECT_TRUE(form_->Create());
    form_->Load();
    PumpUntil([&] { return IsWindowVisible(form_->hwnd()) != FALSE; });
    return *form_;
  }

  std::unique_ptr<harness::TestInstall> install_;
  kernel::ModStructs state_;
  std::unique_ptr<kernel::FrmCommands> form_;
};

}  // namespace kerneltest
