#include "sentrix/app/log_viewer.h"

#include <algorithm>

#include "common/win32/guarded_dialog.h"
#include "common/win32/message_box.h"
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

constexpr UINT kBringForward = WM_APP + 1;

class LogViewer : public common::DialogBase {
 public:
  LogViewer(HINSTANCE instance, const LogLister& lister, DialogSlot& slot)
      : instance_(instance), lister_(lister), slot_(slot) {}
  void Run(HWND owner) { RunModal(instance_, IDD_LOG_VIEWER, owner); }

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG: {
        slot_.Opened(hwnd());
        icons_.Apply(hwnd(), instance_);
        const std::wstring now = NowText();
        SetDlgItemTextW(hwnd(), IDC_LOG_FROM, now.c_str());
        SetDlgItemTextW(hwnd(), IDC_LOG_TO, now.c_str());
        // Opened from the tray, the dialog would otherwise stay behind the
        // window the user was in. Brought forward once it shows: asked for
        // while it is still being made, Wine keeps a little memory each time.
        PostMessageW(hwnd(), kBringForward, 0, 0);
        return TRUE;
      }
      case kBringForward:
        SetForegroundWindow(hwnd());
        return TRUE;
      case WM_COMMAND:
        if (common::EndOnOkOrCancel(hwnd(), wParam)) return TRUE;
        if (LOWORD(wParam) == IDC_LOG_LIST_BUTTON) {
          if (HIWORD(wParam) == BN_CLICKED) OnList();
          return TRUE;
        }
        break;
      case WM_DESTROY:
        slot_.Closed(hwnd());
        break;
      default:
        break;
    }
    return FALSE;
  }

  void OnList() {
    HWND fromEdit = GetDlgItem(hwnd(), IDC_LOG_FROM), toEdit = GetDlgItem(hwnd(), IDC_LOG_TO);
    const LogListing listing =
        ListPeriod(GetDlgItem(hwnd(), IDC_LOG_LIST), PeriodTextOf(fromEdit), PeriodTextOf(toEdit), lister_);
    switch (listing.outcome) {
      case LogListing::Outcome::kListed: break;
      case LogListing::Outcome::kInvalidDate: {
        const std::wstring text = InvalidDateText(listing, common::WindowText(fromEdit), common::WindowText(toEdit));
        common::ShowMessageBox(hwnd(), text, L"Orvane", MB_OK | MB_ICONINFORMATION);
        // Straight back to the date to mend.
        HWND wrong = listing.fromInvalid ? fromEdit : toEdit;
        SetFocus(wrong);
        SendMessageW(wrong, EM_SETSEL, 0, -1);
        break;
      }
      case LogListing::Outcome::kFailed:
        common::ShowMessageBox(hwnd(), common::Widen(LogTroubleText(listing.error)), L"Orvane", MB_OK | MB_ICONWARNING);
        break;
    }
  }

  HINSTANCE instance_;
  const LogLister& lister_;
  DialogSlot& slot_;
  DialogIcons icons_;
};

// A typed text as it may stand in a message: one line, not endless.
std::wstring Quoted(const std::wstring& text) {
  constexpr size_t kShown = 40;
  std::wstring shown;
  for (wchar_t c : text) shown += c < 32 ? L' ' : c;
  if (shown.size() > kShown) shown = shown.substr(0, kShown) + L"...";
  return L"\u201c" + shown + L"\u201d";
}

}  // namespace

LogListing ListPeriod(HWND listBox, const std::string& from, const std::string& to, const LogLister& lister) {
  LogListing listing;
  SendMessageW(listBox, LB_RESETCONTENT, 0, 0);
  // The same rules CListLog applies: a 0 from it after this check is the
  // store's or the library's failure, never the user's date.
  if (!storelink::PeriodOf(from, to, LocalNow())) {
    listing.outcome = LogListing::Outcome::kInvalidDate;
    listing.fromInvalid = !from.empty() && !storelink::ReadPeriodString(from);
    listing.toInvalid = !to.empty() && !storelink::ReadPeriodString(to);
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

std::wstring InvalidDateText(const LogListing& listing, const std::wstring& from, const std::wstring& to) {
  std::wstring which;
  if (listing.fromInvalid) which = L"the initial date " + Quoted(from);
  if (listing.toInvalid) which += (which.empty() ? L"the final date " : L" and the final date ") + Quoted(to);
  if (which.empty()) return kInvalidDateText;
  return std::wstring(kInvalidDateText) + L": " + which + L" cannot be read. Write " +
         (listing.fromInvalid && listing.toInvalid ? L"each" : L"it") + L" as YYYY/MM/DD HH:MM, for example " +
         NowText() + L".";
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
  LogViewer(instance, lister, slot).Run(owner);
}

}  // namespace sentrix
