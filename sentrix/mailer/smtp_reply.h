// SMTP replies read from whatever pieces the connection delivers: a reply
// may come one byte at a time, split anywhere, or as many lines ("250-..."
// continued up to "250 ..."). The reader keeps a bounded amount, so that
// a peer sending an endless line or endless lines is a failure, not a
// growing buffer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mailer {

struct SmtpReply {
  int code = 0;
  std::vector<std::string> lines;  // each line's text after the code and its separator

  // True when a line of the reply begins with `keyword` (letter case
  // ignored) followed by its end or a blank, e.g. "STARTTLS" or "AUTH".
  bool HasLine(std::string_view keyword) const;
  // The words after `keyword` on its line, e.g. the AUTH mechanisms.
  std::vector<std::string> WordsAfter(std::string_view keyword) const;
};

class ReplyReader {
 public:
  // A line longer than this (its CRLF not counted) is refused; the limit
  // of RFC 5321 is 510, some servers write longer texts.
  static constexpr size_t kMaxLine = 1000;
  static constexpr size_t kMaxLines = 100;

  enum class Status { kNeedMore, kReply, kMalformed };

  // Bytes as they arrived.
  void Feed(std::string_view bytes);
  // The next whole reply from what was fed, or what is wrong.
  Status Next(SmtpReply& reply);
  // What is held and not yet read into a reply.
  size_t held() const { return buffer_.size(); }

 private:
  std::string buffer_;
  size_t scanned_ = 0;  // lines before this offset belong to the reply being read
  SmtpReply partial_;
};

}  // namespace mailer
