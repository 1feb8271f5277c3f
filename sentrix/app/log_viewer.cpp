#include "sentrix/app/log_viewer.h"

#include <algorithm>

#include "common/win32/text.h"
#include "sentrix/app/core/store_trouble.h"
#include "sentrix/app/resource.h"
#include "storelink/core/period.h"

namespace sentrix {

namespace {

store::DateTime LocalNow() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return store::DateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

// "2006/01/06 10:46"
std::wstring NowText() {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  wchar_t text[32];
  swprintf(text, 32, L"%04u/%02u/%02u %02u:%02u", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return text;
}

struct ViewerData {
  HINSTANCE instance;
  const LogLister* lister;
  DialogSlot* slot;
  DialogIcons icons;
};

void OnList(HWND dialog, const ViewerData& data) {
  const std::string from = PeriodTextOf(GetDlgItem(dialog, IDC_LOG_FROM));
  const std::string to = PeriodTextOf(GetDlgItem(dialog, IDC_LOG_TO));
  const LogListing listing = ListPeriod(GetDlgItem(dialog, IDC_LOG_LIST), from, to, *data.lister);
  switch (listing.outcome) {
    case LogListing::Outcome::kListed: break;
    case LogListing::Outcome::kInvalidDate:
      MessageBoxW(dialog, kInvalidDateText, L"Orvane", MB_OK | MB_ICONINFORMATION);
      break;
    case LogListing::Outcome::kFailed:
      MessageBoxW(dialog, common::Widen(LogTroubleText(listing.error)).c_str(), L"Orvane", MB_OK | MB_ICONWARNING);
      break;
  }
}

INT_PTR CALLBACK ViewerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = DialogData<ViewerData>(dialog, message, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      data->slot->Opened(dialog);
      data->icons.Apply(dialog, data->instance);
      const std::wstring now = NowText();
      SetDlgItemTextW(dialog, IDC_LOG_FROM, now.c_str());
      SetDlgItemTextW(dialog, IDC_LOG_TO, now.c_str());
      // Opened from the tray, the dialog would otherwise stay behind the
      // window the user was in.
      SetForegroundWindow(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (!data) break;
      if (EndOnOkOrCancel(dialog, wParam)) return TRUE;
      if (LOWORD(wParam) == IDC_LOG_LIST_BUTTON) {
        if (HIWORD(wParam) == BN_CLICKED) OnList(dialog, *data);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      if (data) data->slot->Closed(dialog);
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

LogListing ListPeriod(HWND listBox, const std::string& from, const std::string& to, const LogLister& lister) {
  LogListing listing;
  SendMessageW(listBox, LB_RESETCONTENT, 0, 0);
  // The same rules CListLog applies: a 0 from it after this check is the
  // store's or the library's failure, never the user's date.
  if (!storelink::PeriodOf(from, to, LocalNow())) {
    listing.outcome = LogListing::Outcome::kInvalidDate;
    return listing;
  }
  SendMessageW(listBox, WM_SETREDRAW, FALSE, 0);
  uint32_t error = 0;
  const bool listed = lister(listBox, from, to, error);
  SendMessageW(listBox, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(listBox, nullptr, TRUE);
  if (!listed) {
    listing.outcome = LogListing::Outcome::kFailed;
    listing.error = error;
  }
  return listing;
}

std::string PeriodTextOf(HWND edit) {
  wchar_t text[kPeriodTextLimit + 2] = {};
  int n = GetWindowTextW(edit, text, static_cast<int>(kPeriodTextLimit + 2));
  if (n < 0) n = 0;
  size_t length = std::min(static_cast<size_t>(n), kPeriodTextLimit);
  // Cut inside a pair, the half left would turn into a replacement character.
  if (length == kPeriodTextLimit && static_cast<size_t>(n) > kPeriodTextLimit && IS_HIGH_SURROGATE(text[length - 1]))
    --length;
  return common::ToAnsi(common::Narrow(std::wstring_view(text, length)));
}

void ShowLogViewer(HINSTANCE instance, HWND owner, const LogLister& lister, DialogSlot& slot) {
  if (slot.BringForward()) return;
  ViewerData data{instance, &lister, &slot, {}};
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_LOG_VIEWER), owner, &ViewerProc, reinterpret_cast<LPARAM>(&data));
}

}  // namespace sentrix
