#include "sentrix/app/mail_settings_dialog.h"

#include <string>

#include "common/text_rules.h"
#include "common/win32/guarded_dialog.h"
#include "common/win32/message_box.h"
#include "common/win32/text.h"
#include "sentrix/app/mail_settings.h"
#include "sentrix/app/resource.h"
#include "sentrix/mailer/mail_form.h"

namespace sentrix {

namespace {

// The worker's answer to the test mail: wParam its ticket, lParam its MailOutcome.
constexpr UINT kTestDoneMessage = WM_APP + 42;

// Stands in the password box for a stored password: never sent, never
// saved, only a sign that the box holds something.
constexpr const wchar_t* kStoredPlaceholder = L"\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

WPARAM NextTicket() {
  static WPARAM last = 0;
  return ++last;
}

int FieldId(mailer::MailField field) {
  switch (field) {
    case mailer::MailField::kHost: return IDC_MAIL_HOST;
    case mailer::MailField::kPort: return IDC_MAIL_PORT;
    case mailer::MailField::kSecurity: return IDC_MAIL_SECURITY;
    case mailer::MailField::kAccount: return IDC_MAIL_ACCOUNT;
    case mailer::MailField::kSender: return IDC_MAIL_SENDER;
    case mailer::MailField::kRecipient: return IDC_MAIL_RECIPIENT;
  }
  return IDC_MAIL_HOST;
}

void Wipe(std::wstring& text) {
  SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  text.clear();
}

class MailSettingsDialog : public common::DialogBase {
 public:
  MailSettingsDialog(HINSTANCE instance, FeedbackMailer* mailer, DialogSlot& slot)
      : instance_(instance), mailer_(mailer), slot_(slot) {}
  bool Run(HWND owner) { return RunModal(instance_, IDD_MAIL_SETTINGS, owner) == IDOK; }

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM) override {
    switch (message) {
      case WM_INITDIALOG:
        slot_.Opened(hwnd());
        icons_.Apply(hwnd(), instance_);
        Fill();
        SetForegroundWindow(hwnd());
        return TRUE;  // the focus goes to the server's box
      case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam));
      case kTestDoneMessage:
        OnTestDone(wParam);
        return TRUE;
      case WM_DESTROY:
        CancelTest();
        slot_.Closed(hwnd());
        break;
      default:
        break;
    }
    return FALSE;
  }

  BOOL OnCommand(WORD id, WORD code) {
    switch (id) {
      case IDOK:
        if (Save()) EndDialog(hwnd(), IDOK);
        return TRUE;
      case IDCANCEL:
        CancelTest();
        EndDialog(hwnd(), IDCANCEL);
        return TRUE;
      case IDC_MAIL_TEST:
        if (code == BN_CLICKED) OnTest();
        return TRUE;
      case IDC_MAIL_SECURITY:
        if (code == CBN_SELCHANGE) OnSecurityChanged();
        return TRUE;
      case IDC_MAIL_PASSWORD:
        if (code == EN_CHANGE && !filling_) OnPasswordEdited();
        // A stored password's stand-in is replaced as a whole by what is typed.
        if (code == EN_SETFOCUS && !passwordEdited_ && passwordStored_)
          SendDlgItemMessageW(hwnd(), IDC_MAIL_PASSWORD, EM_SETSEL, 0, -1);
        return TRUE;
      default:
        return FALSE;
    }
  }

  // The first edit takes the stand-in out, whatever part of it is left,
  // so that it never becomes part of a password.
  void OnPasswordEdited() {
    if (!passwordEdited_ && passwordStored_) {
      HWND box = GetDlgItem(hwnd(), IDC_MAIL_PASSWORD);
      std::wstring text = common::WindowText(box);
      std::wstring kept;
      for (wchar_t c : text)
        if (c != kStoredPlaceholder[0]) kept += c;
      if (kept != text) {
        filling_ = true;
        SetWindowTextW(box, kept.c_str());
        SendMessageW(box, EM_SETSEL, kept.size(), kept.size());
        filling_ = false;
      }
      Wipe(text);
      Wipe(kept);
    }
    passwordEdited_ = true;
    const bool empty = GetWindowTextLengthW(GetDlgItem(hwnd(), IDC_MAIL_PASSWORD)) == 0;
    SetDlgItemTextW(hwnd(), IDC_MAIL_PASSWORD_NOTE,
                    empty ? (passwordStored_ ? kPasswordRemovedNote : kNoPasswordNote) : kPasswordTypedNote);
  }

  void SetText(int id, const std::string& text) { SetDlgItemTextW(hwnd(), id, common::Widen(text).c_str()); }
  std::string TextOf(int id) const { return common::Narrow(common::WindowText(GetDlgItem(hwnd(), id))); }

  void Fill() {
    const MailSettings s = LoadMailSettings();
    HWND security = GetDlgItem(hwnd(), IDC_MAIL_SECURITY);
    for (const wchar_t* name : kSecurityNames) SendMessageW(security, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SendMessageW(security, CB_SETCURSEL, static_cast<WPARAM>(s.security), 0);
    security_ = s.security;
    SetText(IDC_MAIL_HOST, s.host);
    SetText(IDC_MAIL_PORT, std::to_string(s.port));
    SetText(IDC_MAIL_ACCOUNT, s.account);
    SetText(IDC_MAIL_SENDER, s.sender);
    SetText(IDC_MAIL_RECIPIENT, s.recipient);
    for (int id : {IDC_MAIL_HOST, IDC_MAIL_ACCOUNT, IDC_MAIL_SENDER, IDC_MAIL_RECIPIENT})
      SendDlgItemMessageW(hwnd(), id, EM_LIMITTEXT, 254, 0);
    SendDlgItemMessageW(hwnd(), IDC_MAIL_PORT, EM_LIMITTEXT, 5, 0);
    SendDlgItemMessageW(hwnd(), IDC_MAIL_PASSWORD, EM_LIMITTEXT, 256, 0);
    passwordStored_ = HasMailPassword();
    filling_ = true;
    SetDlgItemTextW(hwnd(), IDC_MAIL_PASSWORD, passwordStored_ ? kStoredPlaceholder : L"");
    filling_ = false;
    passwordEdited_ = false;
    SetDlgItemTextW(hwnd(), IDC_MAIL_PASSWORD_NOTE, passwordStored_ ? kPasswordStoredNote : kNoPasswordNote);
  }

  mailer::MailSecurity SelectedSecurity() const {
    const LRESULT index = SendDlgItemMessageW(hwnd(), IDC_MAIL_SECURITY, CB_GETCURSEL, 0, 0);
    return index >= 0 && index <= 2 ? static_cast<mailer::MailSecurity>(index) : mailer::MailSecurity::kStartTls;
  }

  // The usual port follows the security, unless the user chose another.
  void OnSecurityChanged() {
    const mailer::MailSecurity chosen = SelectedSecurity();
    const uint16_t port = mailer::PortOf(TextOf(IDC_MAIL_PORT));
    if (port == 0 || port == mailer::DefaultPort(security_))
      SetText(IDC_MAIL_PORT, std::to_string(mailer::DefaultPort(chosen)));
    security_ = chosen;
  }

  mailer::MailForm Form() const {
    return {TextOf(IDC_MAIL_HOST), TextOf(IDC_MAIL_PORT), TextOf(IDC_MAIL_ACCOUNT), TextOf(IDC_MAIL_SENDER),
            TextOf(IDC_MAIL_RECIPIENT), SelectedSecurity()};
  }

  // The form checked; the first field that cannot be used is said and focused.
  bool Checked(mailer::MailForm& form) {
    form = Form();
    const auto problem = mailer::CheckMailForm(form);
    if (!problem) return true;
    common::ShowMessageBox(hwnd(), common::Widen(problem->message), L"Orvane", MB_OK | MB_ICONWARNING);
    HWND field = GetDlgItem(hwnd(), FieldId(problem->field));
    SetFocus(field);
    SendMessageW(field, EM_SETSEL, 0, -1);
    return false;
  }

  MailSettings SettingsOf(const mailer::MailForm& form) const {
    MailSettings s = LoadMailSettings();  // the timeouts and the pin as they are
    s.host = std::string(common::TrimBlanks(form.host));
    s.port = mailer::PortOf(form.port);
    s.security = form.security;
    s.account = std::string(common::TrimBlanks(form.account));
    s.sender = std::string(common::TrimBlanks(form.sender));
    s.recipient = std::string(common::TrimBlanks(form.recipient));
    return s;
  }

  // The password the form stands for: the stored one while the box was
  // not touched, else what it holds.
  std::string Password() const {
    if (!passwordEdited_) {
      if (!passwordStored_) return {};
      std::optional<std::string> stored = LoadMailPassword();
      return stored ? std::move(*stored) : std::string();
    }
    std::wstring typed = common::WindowText(GetDlgItem(hwnd(), IDC_MAIL_PASSWORD));
    std::string password = common::Narrow(typed);
    Wipe(typed);
    return password;
  }

  bool Save() {
    mailer::MailForm form;
    if (!Checked(form)) return false;
    const MailSettings s = SettingsOf(form);
    bool saved = SaveMailSettings(s);
    if (saved && passwordEdited_) {
      std::string password = Password();
      // No account, no password: nothing is kept that nothing uses.
      saved = password.empty() || s.account.empty() ? DeleteMailPassword() : SaveMailPassword(password);
      SecureZeroMemory(password.data(), password.size());
    } else if (saved && s.account.empty() && passwordStored_) {
      saved = DeleteMailPassword();
    }
    if (!saved) {
      MessageBoxW(hwnd(), L"The mail settings could not be saved: the registry refused them.", L"Orvane",
                  MB_OK | MB_ICONWARNING);
      return false;
    }
    return true;
  }

  void ShowResult(const std::wstring& text) { SetDlgItemTextW(hwnd(), IDC_MAIL_RESULT, text.c_str()); }

  void OnTest() {
    if (ticket_) return;  // one test at a time
    mailer::MailForm form;
    if (!Checked(form)) return;
    const MailSettings s = SettingsOf(form);
    if (!mailer_) {
      ShowResult(L"The test mail cannot be sent: the mailer is not running.");
      return;
    }
    std::string password = Password();
    const WPARAM ticket = NextTicket();
    const bool queued = mailer_->SendTest(s, std::move(password), hwnd(), kTestDoneMessage, ticket);
    if (!queued) {
      ShowResult(L"The test mail cannot be sent: the mailer has stopped.");
      return;
    }
    ticket_ = ticket;
    EnableWindow(GetDlgItem(hwnd(), IDC_MAIL_TEST), FALSE);
    ShowResult(L"Sending a test mail to " + common::Widen(s.recipient) + L" through " + common::Widen(s.host) + L":" +
               std::to_wstring(s.port) + L"...");
  }

  void OnTestDone(WPARAM ticket) {
    if (!mailer_ || ticket != ticket_) return;  // a test this window no longer waits for
    ticket_ = 0;
    const MailReport report = mailer_->TakeReport(ticket);
    EnableWindow(GetDlgItem(hwnd(), IDC_MAIL_TEST), TRUE);
    std::wstring text = report.outcome == MailOutcome::kSent
                            ? L"The test mail was sent."
                            : L"The test mail was not sent: " + common::Widen(report.reason) + L".";
    if (!report.lastReply.empty()) text += L"\r\nThe server's last reply: " + common::Widen(report.lastReply);
    ShowResult(text);
  }

  void CancelTest() {
    if (ticket_ && mailer_) mailer_->Cancel();
    ticket_ = 0;
  }

  HINSTANCE instance_;
  FeedbackMailer* mailer_;
  DialogSlot& slot_;
  DialogIcons icons_;
  mailer::MailSecurity security_ = mailer::MailSecurity::kStartTls;
  bool passwordStored_ = false, passwordEdited_ = false, filling_ = false;
  WPARAM ticket_ = 0;
};

}  // namespace

bool ShowMailSettings(HINSTANCE instance, HWND owner, FeedbackMailer* mailer, DialogSlot& slot) {
  if (slot.BringForward()) return false;
  return MailSettingsDialog(instance, mailer, slot).Run(owner);
}

}  // namespace sentrix
