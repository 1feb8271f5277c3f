// The "Mail settings" window: server, security and port, account and
// password, sender and recipient, each with its label, and "Send a test
// mail", whose outcome (the server's last reply, or why it failed) shows
// in the window. OK checks the form and saves it to the per-user settings;
// the password stays protected for this user and is never shown back.
// The test mail goes through the mailer's worker, never this thread.
#pragma once

#include <windows.h>

#include "sentrix/app/dialog_slot.h"
#include "sentrix/app/feedback_mailer.h"

namespace sentrix {

inline constexpr const wchar_t* kMailSettingsTitle = L"Mail settings";
// The security box's entries, in the order of MailSecurity.
inline constexpr const wchar_t* kSecurityNames[] = {L"STARTTLS", L"TLS from the start", L"None"};
inline constexpr const wchar_t* kPasswordStoredNote =
    L"A password is stored (not shown). Type a new one to replace it, or clear the box to remove it.";
inline constexpr const wchar_t* kNoPasswordNote = L"No password is stored.";
inline constexpr const wchar_t* kPasswordTypedNote = L"OK stores this password, protected for your Windows account.";
inline constexpr const wchar_t* kPasswordRemovedNote = L"OK removes the stored password.";

// Modal, owned by `owner` (the service window or the feedback window);
// while it is open `slot` holds it. True when the settings were saved.
bool ShowMailSettings(HINSTANCE instance, HWND owner, FeedbackMailer* mailer, DialogSlot& slot);

}  // namespace sentrix
