// The feedback mail as it goes into DATA: a MIME header (From, To, Date
// with its zone, Subject "Orvane Feedback", UTF-8 text as quoted-printable)
// and the body "Orvane Feedback", "Date and time:" with the date and
// "Subject:" with the user's text. Lines end with CRLF; the conversation
// dot-stuffs and ends it.
#pragma once

#include <string>
#include <string_view>

#include "sentrix/mailer/mail_text.h"

namespace mailer {

inline constexpr const char* kFeedbackSubject = "Orvane Feedback";

struct FeedbackParts {
  std::string sender, recipient;
  MailTime time;
  std::string text;  // UTF-8, line breaks of any kind
};

std::string FeedbackMessage(const FeedbackParts& parts);

inline constexpr const char* kTestMailSubject = "Orvane test mail";

// The Mail settings window's test mail: the same header with its own
// subject and a fixed text (parts.text is not used).
std::string TestMailMessage(const FeedbackParts& parts);

}  // namespace mailer
