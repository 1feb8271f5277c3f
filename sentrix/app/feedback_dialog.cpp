#include "sentrix/app/feedback_dialog.h"

#include "common/win32/text.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/resource.h"

namespace sentrix {

namespace {

// The worker's answer: wParam the send's ticket, lParam its MailOutcome.
constexpr UINT kSendDoneMessage = WM_APP + 41;

struct FeedbackData {
  HINSTANCE instance;
  FeedbackMailer* mailer;
  DialogSlot* slot;
  DialogIcons icons;
  WPARAM ticket = 0;  // of the send under way; 0 when none
};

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

void ShowSending(HWND dialog, bool sending) {
  EnableWindow(GetDlgItem(dialog, IDOK), !sending);
  SendDlgItemMessageW(dialog, IDC_FEEDBACK_TEXT, EM_SETREADONLY, sending, 0);
}

void OnSend(HWND dialog, FeedbackData& data) {
  if (data.ticket) return;  // one send at a time
  const std::wstring text = TextOf(GetDlgItem(dialog, IDC_FEEDBACK_TEXT));
  if (IsEmptyText(text)) return;
  const MailSettings settings = LoadMailSettings();
  if (!settings.problems.empty()) {
    MessageBoxW(dialog, MailSettingsProblemText(settings.problems).c_str(), L"Orvane", MB_OK | MB_ICONWARNING);
    return;
  }
  if (!data.mailer) {
    MessageBoxW(dialog, kFeedbackFailedText, L"Orvane", MB_OK);
    return;
  }
  const WPARAM ticket = NextTicket();
  if (!data.mailer->Send(common::Narrow(text), dialog, kSendDoneMessage, ticket)) {
    MessageBoxW(dialog, kFeedbackFailedText, L"Orvane", MB_OK);
    return;
  }
  data.ticket = ticket;
  ShowSending(dialog, true);
}

void OnSendDone(HWND dialog, FeedbackData& data, WPARAM ticket, MailOutcome outcome) {
  if (ticket != data.ticket) return;  // a send this window no longer waits for
  data.ticket = 0;
  ShowSending(dialog, false);
  switch (outcome) {
    case MailOutcome::kSent:
      MessageBoxW(dialog, kFeedbackSentText, L"Orvane", MB_OK);
      EndDialog(dialog, IDOK);
      break;
    case MailOutcome::kNotConfigured:
      MessageBoxW(dialog, MailSettingsProblemText(LoadMailSettings().problems).c_str(), L"Orvane",
                  MB_OK | MB_ICONWARNING);
      break;
    case MailOutcome::kFailed:
      MessageBoxW(dialog, kFeedbackFailedText, L"Orvane", MB_OK);
      break;
  }
}

INT_PTR CALLBACK FeedbackProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* data = DialogData<FeedbackData>(dialog, message, lParam);
  switch (message) {
    case WM_INITDIALOG:
      data->slot->Opened(dialog);
      data->icons.Apply(dialog, data->instance);
      SendDlgItemMessageW(dialog, IDC_FEEDBACK_TEXT, EM_LIMITTEXT, kFeedbackTextLimit, 0);
      SetForegroundWindow(dialog);
      SetFocus(GetDlgItem(dialog, IDC_FEEDBACK_TEXT));
      return FALSE;  // the focus was set here
    case WM_COMMAND:
      if (!data) break;
      switch (LOWORD(wParam)) {
        case IDOK:
          OnSend(dialog, *data);
          return TRUE;
        case IDCANCEL:
          // Ends a conversation under way; its answer finds no window to wait for it.
          if (data->ticket && data->mailer) data->mailer->Cancel();
          data->ticket = 0;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    case kSendDoneMessage:
      if (data) OnSendDone(dialog, *data, wParam, static_cast<MailOutcome>(lParam));
      return TRUE;
    case WM_DESTROY:
      if (data) {
        if (data->ticket && data->mailer) data->mailer->Cancel();
        data->ticket = 0;
        data->slot->Closed(dialog);
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

std::wstring MailSettingsProblemText(const std::string& problems) {
  return L"Feedback cannot be sent: the mail settings " + common::Widen(problems) + L" are missing or wrong.";
}

void ShowFeedbackDialog(HINSTANCE instance, HWND owner, FeedbackMailer* mailer, DialogSlot& slot) {
  if (slot.BringForward()) return;
  FeedbackData data{instance, mailer, &slot, {}};
  DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_FEEDBACK), owner, &FeedbackProc, reinterpret_cast<LPARAM>(&data));
}

}  // namespace sentrix
