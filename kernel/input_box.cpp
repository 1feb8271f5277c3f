#include "kernel/input_box.h"

#include "common/win32/guarded_dialog.h"
#include "common/win32/text.h"
#include "kernel/resource.h"
#include "store/command_text.h"

namespace kernel {

namespace {

class InputDialog : public common::DialogBase {
 public:
  InputDialog(const std::wstring& prompt, const std::wstring& title) : prompt_(prompt), title_(title) {}
  std::wstring Run(HWND owner) {
    RunModal(GetModuleHandleW(nullptr), IDD_INPUT_BOX, owner);
    return text_;
  }

 private:
  INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM) override {
    switch (msg) {
      case WM_INITDIALOG:
        SetWindowTextW(hwnd(), title_.c_str());
        SetDlgItemTextW(hwnd(), IDC_INPUT_PROMPT, prompt_.c_str());
        // The answer is typed at once, a command text at most as long as the store takes.
        SendDlgItemMessageW(hwnd(), IDC_INPUT_TEXT, EM_LIMITTEXT, store::kMaxCommandText, 0);
        SetFocus(GetDlgItem(hwnd(), IDC_INPUT_TEXT));
        return FALSE;
      case WM_COMMAND:
        if (LOWORD(wp) == IDOK) text_ = common::WindowText(GetDlgItem(hwnd(), IDC_INPUT_TEXT));
        if (common::EndOnOkOrCancel(hwnd(), wp)) return TRUE;
        break;
      default:
        break;
    }
    return FALSE;
  }

  const std::wstring& prompt_;
  const std::wstring& title_;
  std::wstring text_;
};

}  // namespace

std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title) {
  return InputDialog(prompt, title).Run(owner);
}

}  // namespace kernel
