#include "sentrix/mailer/feedback_message.h"

namespace mailer {

namespace {

std::string Message(const FeedbackParts& parts, const std::string& date, const char* subject,
                    const std::string& body) {
  std::string message;
  message += "From: <" + parts.sender + ">\r\n";
  message += "To: <" + parts.recipient + ">\r\n";
  message += "Date: " + date + "\r\n";
  message += std::string("Subject: ") + subject + "\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\n";
  message += "Content-Transfer-Encoding: quoted-printable\r\n";
  message += "\r\n";
  message += QuotedPrintable(body);
  return message;
}

}  // namespace

std::string FeedbackMessage(const FeedbackParts& parts) {
  const std::string date = MailDate(parts.time);
  return Message(parts, date, kFeedbackSubject,
                 std::string(kFeedbackSubject) + "\r\nDate and time:" + date + "\r\nSubject:" +
                     NormaliseLineEnds(parts.text) + "\r\n");
}

std::string TestMailMessage(const FeedbackParts& parts) {
  const std::string date = MailDate(parts.time);
  return Message(parts, date, kTestMailSubject,
                 "This test mail was sent from Orvane's Mail settings on " + date +
                     ".\r\nFeedback from Orvane reaches this address the same way.\r\n");
}

}  // namespace mailer
