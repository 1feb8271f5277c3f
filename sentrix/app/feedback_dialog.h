// The feedback window, "Send feedback to Corvel": a label, one text box,
// "Mail settings...", "Send Feedback" and "Cancel". The send runs on the mailer's worker; meanwhile
// the window stays responsive, a second press is refused, and Cancel (or
// shutdown) ends the conversation. Success thanks the user and closes the
// window; a failure keeps it open with the text.
#pragma once

#include <windows.h>

#include <string>

#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/feedback_mailer.h"

namespace sentrix {

// At most this many characters of the text are sent.
inline constexpr size_t kFeedbackTextLimit = 1023;

inline constexpr const wchar_t* kFeedbackSentText = L"Your information was sent. Thank you.";
inline constexpr const wchar_t* kFeedbackFailedText =
    L"Couldn\u00b4t connect to server ! Sorry for the inconvenience, please try again later.";

inline constexpr const wchar_t* kFeedbackEmptyText = L"Write what you want to tell us first.";

// The failure box: kFeedbackFailedText and, when known, why ("The reason:
// the server refused the password.").
std::wstring FeedbackFailedText(const std::string& reason);

// "Feedback cannot be sent: the mail settings Host, Sender are missing or
// wrong." and the offer to open the Mail settings window.
std::wstring MailSettingsProblemText(const std::string& problems);

// Modal, owned by `owner`; returns when it ends. While it is open `slot`
// holds it; the Mail settings window it opens goes into `settingsSlot`.
void ShowFeedbackDialog(HINSTANCE instance, HWND owner, FeedbackMailer* mailer, DialogSlot& slot,
                        DialogSlot& settingsSlot);

}  // namespace sentrix
