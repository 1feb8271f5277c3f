#include "kernel/input_box.h"

#include "common/win32/text.h"
#include "kernel/resource.h"

namespace kernel {

namespace {

struct InputData {
  const std::wstring* prompt;
  const std::wstring* title;
  std::wstring text;
};

INT_PTR CALLBACK InputProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) noexcept {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<InputData*>(lp);
      SetWindowLongPtrW(dialog, DWLP_USER, lp);
      SetWindowTextW(dialog, data->title->c_str());
      SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, data->prompt->c_str());
      // The answer is typed at once.
      SetFocus(GetDlgItem(dialog, IDC_INPUT_TEXT));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        auto* data = reinterpret_cast<InputData*>(GetWindowLongPtrW(dialog, DWLP_USER));
        if (LOWORD(wp) == IDOK && data) {
          HWND edit = GetDlgItem(dialog, IDC_INPUT_TEXT);
          data->text = common::WindowText(edit);
        }
        EndDialog(dialog, LOWORD(wp));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

std::wstring InputBox(HWND owner, const std::wstring& prompt, const std::wstring& title) {
  InputData data{&prompt, &title, {}};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_INPUT_BOX), owner, InputProc,
                  reinterpret_cast<LPARAM>(&data));
  return data.text;
}

}  // namespace kernel
