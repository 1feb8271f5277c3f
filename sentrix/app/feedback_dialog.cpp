#include "sentrix/app/feedback_dialog.h"

#include "common/win32/guarded_dialog.h"
#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "sentrix/app/mail_settings_dialog.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

// The worker's answer: wParam the send's ticket, lParam its MailOutcome.
constexpr UINT kSendDoneMessage = WM_APP + 41;

// Tickets are never reused in the process, so no window takes another
// window's answer for its own.
WPARAM NextTicket() {
  static WPARAM last = 0;
  return ++last;
}

// The text box's text, cut to its first kFeedbackTextLimit characters (a
// surrogate pair is not cut in half).
std::wstring TextOf(HWND edit) {
  std::wstring text = common::WindowText(edit);
  if (text.size() > kFeedbackTextLimit) {
    size_t keep = kFeedbackTextLimit;
    if (IS_HIGH_SURROGATE(text[keep - 1])) --keep;
    text.resize(keep);
  }
  return text;
}

bool IsEmptyText(const std::wstring& text) {
  return text.find_first_not_of(L" \t\r\n") == std::wstring::npos;
}

class FeedbackDialog : public common::DialogBase {
 public:
  FeedbackDialog(HINSTANCE instance, FeedbackMailer* mailer, DialogSlot& slot, DialogSlot& settingsSlot)
      : instance_(instance), mailer_(mailer), slot_(slot), settingsSlot_(settingsSlot) {}
  void Run(HWND owner) { RunModal(instance_, IDD_FEEDBACK, owner); }

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG:
        slot_.Opened(hwnd());
        icons_.Apply(hwnd(), instance_);
        SendDlgItemMessageW(hwnd(), IDC_FEEDBACK_TEXT, EM_LIMITTEXT, kFeedbackTextLimit, 0);
        SetForegroundWindow(hwnd());
        SetFocus(GetDlgItem(hwnd(), IDC_FEEDBACK_TEXT));
        return FALSE;  // the focus was set here
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDOK:
            OnSend();
            return TRUE;
          case IDCANCEL:
            // Ends a conversation under way; its answer finds no window to wait for it.
            CancelSend();
            EndDialog(hwnd(), IDCANCEL);
            return TRUE;
          case IDC_FEEDBACK_SETTINGS:
            if (HIWORD(wParam) == BN_CLICKED) OpenSettings();
            return TRUE;
          default:
            break;
        }
        break;
      case kSendDoneMessage:
        OnSendDone(wParam, static_cast<MailOutcome>(lParam));
        return TRUE;
      case WM_DESTROY:
        // The Mail settings window it opened goes first.
        if (settingsSlot_.dialog() && GetWindow(settingsSlot_.dialog(), GW_OWNER) == hwnd()) settingsSlot_.End();
        CancelSend();
        slot_.Closed(hwnd());
        break;
      default:
        break;
    }
    return FALSE;
  }

  void CancelSend() {
    if (ticket_ && mailer_) mailer_->Cancel();
    ticket_ = 0;
  }

  void ShowSending(bool sending) {
    EnableWindow(GetDlgItem(hwnd(), IDOK), !sending);
    EnableWindow(GetDlgItem(hwnd(), IDC_FEEDBACK_SETTINGS), !sending);
    SendDlgItemMessageW(hwnd(), IDC_FEEDBACK_TEXT, EM_SETREADONLY, sending, 0);
  }

  void OpenSettings() { ShowMailSettings(instance_, hwnd(), mailer_, settingsSlot_); }

  // The settings are missing or wrong: said, with the offer to set them.
  void OfferSettings(const std::string& problems) {
    if (common::ShowMessageBox(hwnd(), MailSettingsProblemText(problems), L"Orvane", MB_YESNO | MB_ICONWARNING) == IDYES)
      OpenSettings();
  }

  void OnSend() {
    if (ticket_) return;  // one send at a time
    HWND edit = GetDlgItem(hwnd(), IDC_FEEDBACK_TEXT);
    const std::wstring text = TextOf(edit);
    if (IsEmptyText(text)) {
      MessageBoxW(hwnd(), kFeedbackEmptyText, L"Orvane", MB_OK | MB_ICONINFORMATION);
      SetFocus(edit);
      return;
    }
    const MailSettings settings = LoadMailSettings();
    if (!settings.problems.empty()) {
      OfferSettings(settings.problems);
      return;
    }
    const WPARAM ticket = NextTicket();
    if (!mailer_ || !mailer_->Send(common::Narrow(text), hwnd(), kSendDoneMessage, ticket)) {
      MessageBoxW(hwnd(), kFeedbackFailedText, L"Orvane", MB_OK);
      return;
    }
    ticket_ = ticket;
    ShowSending(true);
  }

  void OnSendDone(WPARAM ticket, MailOutcome outcome) {
    if (ticket != ticket_) return;  // a send this window no longer waits for
    ticket_ = 0;
    const MailReport report = mailer_ ? mailer_->TakeReport(ticket) : MailReport{};
    ShowSending(false);
    switch (outcome) {
      case MailOutcome::kSent:
        MessageBoxW(hwnd(), kFeedbackSentText, L"Orvane", MB_OK);
        EndDialog(hwnd(), IDOK);
        break;
      case MailOutcome::kNotConfigured: OfferSettings(LoadMailSettings().problems); break;
      case MailOutcome::kFailed:
        common::ShowMessageBox(hwnd(), FeedbackFailedText(report.reason), L"Orvane", MB_OK);
        break;
    }
  }

  HINSTANCE instance_;
  FeedbackMailer* mailer_;
  DialogSlot& slot_;
  DialogSlot& settingsSlot_;
  DialogIcons icons_;
  WPARAM ticket_ = 0;  // of the send under way; 0 when none
};

}  // namespace

std::wstring FeedbackFailedText(const std::string& reason) {
  if (reason.empty()) return kFeedbackFailedText;
  return std::wstring(kFeedbackFailedText) + L"\n\nThe reason: " + common::Widen(reason) + L".";
}

std::wstring MailSettingsProblemText(const std::string& problems) {
  return L"Feedback cannot be sent: the mail settings " + common::Widen(problems) +
         L" are missing or wrong.\n\nOpen the Mail settings window to set them now?";
}

void ShowFeedbackDialog(HINSTANCE instance, HWND owner, FeedbackMailer* mailer, DialogSlot& slot,
                        DialogSlot& settingsSlot) {
  if (slot.BringForward()) return;
  FeedbackDialog(instance, mailer, slot, settingsSlot).Run(owner);
}

}  // namespace sentrix
