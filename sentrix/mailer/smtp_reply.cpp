#include "sentrix/mailer/smtp_reply.h"

#include "common/text_rules.h"

namespace mailer {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SmtpReply::HasLine(std::string_view keyword) const {
  for (const std::string& line : lines) {
    if (!common::StartsWithIgnoringCase(line, keyword)) continue;
    if (line.size() == keyword.size() || line[keyword.size()] == ' ' || line[keyword.size()] == '=') return true;
  }
  return false;
}

std::vector<std::string> SmtpReply::WordsAfter(std::string_view keyword) const {
  std::vector<std::string> words;
  for (const std::string& line : lines) {
    if (!common::StartsWithIgnoringCase(line, keyword)) continue;
    if (line.size() > keyword.size() && line[keyword.size()] != ' ' && line[keyword.size()] != '=') continue;
    size_t i = keyword.size();
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '=')) ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ') ++i;
      if (i > start) words.emplace_back(line.substr(start, i - start));
    }
  }
  return words;
}

void ReplyReader::Feed(std::string_view bytes) { buffer_.append(bytes); }

ReplyReader::Status ReplyReader::Next(SmtpReply& reply) {
  for (;;) {
    const size_t end = buffer_.find('\n', scanned_);
    if (end == std::string::npos) {
      // Bounded: a line that cannot end within the limit is refused at once.
      return buffer_.size() - scanned_ > kMaxLine + 1 ? Status::kMalformed : Status::kNeedMore;
    }
    std::string_view line(buffer_.data() + scanned_, end - scanned_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxLine) return Status::kMalformed;
    if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return Status::kMalformed;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return Status::kMalformed;
    const int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (!partial_.lines.empty() && code != partial_.code) return Status::kMalformed;
    if (partial_.lines.size() >= kMaxLines) return Status::kMalformed;
    partial_.code = code;
    partial_.lines.emplace_back(line.size() > 4 ? line.substr(4) : std::string_view());
    const bool last = line.size() == 3 || line[3] == ' ';
    scanned_ = end + 1;
    if (last) {
      reply = std::move(partial_);
      partial_ = SmtpReply{};
      buffer_.erase(0, scanned_);
      scanned_ = 0;
      return Status::kReply;
    }
  }
}

}  // namespace mailer
