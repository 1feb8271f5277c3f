#include "sentrix/mailer/feedback_message.h"

namespace mailer {

std::string FeedbackMessage(const FeedbackParts& parts) {
  const std::string date = MailDate(parts.time);
  std::string message;
  message += "From: <" + parts.sender + ">\r\n";
  message += "To: <" + parts.recipient + ">\r\n";
  message += "Date: " + date + "\r\n";
  message += std::string("Subject: ") + kFeedbackSubject + "\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\n";
  message += "Content-Transfer-Encoding: quoted-printable\r\n";
  message += "\r\n";
  const std::string body = std::string(kFeedbackSubject) + "\r\nDate and time:" + date + "\r\nSubject:" +
                           NormaliseLineEnds(parts.text) + "\r\n";
  message += QuotedPrintable(body);
  return message;
}

}  // namespace mailer
