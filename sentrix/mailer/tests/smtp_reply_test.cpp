// SMTP replies read from pieces of any size, with the reader's bounds.
#include <gtest/gtest.h>

#include "sentrix/mailer/smtp_reply.h"

namespace mailer {
namespace {

using Status = ReplyReader::Status;

const std::string kEhlo =
    "250-mail.example Hello [127.0.0.1]\r\n"
    "250-SIZE 33554432\r\n"
    "250-8BITMIME\r\n"
    "250-AUTH PLAIN LOGIN\r\n"
    "250-STARTTLS\r\n"
    "250 HELP\r\n";

TEST(MailerReply, ReadsTheSameRepliesHoweverTheBytesAreSplit) {
  const std::string stream = "220 ready\r\n" + kEhlo + "334 VXNlcm5hbWU6\r\n";
  for (size_t piece = 1; piece <= stream.size(); ++piece) {
    SCOPED_TRACE(piece);
    ReplyReader reader;
    std::vector<SmtpReply> replies;
    for (size_t at = 0; at < stream.size(); at += piece) {
      reader.Feed(stream.substr(at, piece));
      SmtpReply reply;
      Status status;
      while ((status = reader.Next(reply)) == Status::kReply) replies.push_back(reply);
      ASSERT_EQ(status, Status::kNeedMore);
    }
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].code, 220);
    EXPECT_EQ(replies[0].lines, std::vector<std::string>{"ready"});
    EXPECT_EQ(replies[1].code, 250);
    EXPECT_EQ(replies[1].lines.size(), 6u);
    EXPECT_TRUE(replies[1].HasLine("STARTTLS"));
    EXPECT_TRUE(replies[1].HasLine("auth"));
    EXPECT_FALSE(replies[1].HasLine("SIZ"));
    EXPECT_EQ(replies[1].WordsAfter("AUTH"), (std::vector<std::string>{"PLAIN", "LOGIN"}));
    EXPECT_EQ(replies[2].code, 334);
    EXPECT_EQ(reader.held(), 0u);
  }
}

TEST(MailerReply, MalformedRepliesAreFailures) {
  const char* cases[] = {
      "hello\r\n",              // no code
      "25 short\r\n",           // two digits
      "250x text\r\n",          // neither blank nor hyphen after the code
      "250-first\r\n550 second\r\n",  // codes that differ within one reply
  };
  for (const char* c : cases) {
    ReplyReader reader;
    reader.Feed(c);
    SmtpReply reply;
    EXPECT_EQ(reader.Next(reply), Status::kMalformed) << c;
  }
  // A bare code and a bare LF are read.
  ReplyReader reader;
  reader.Feed("250\n354 go on\n");
  SmtpReply reply;
  ASSERT_EQ(reader.Next(reply), Status::kReply);
  EXPECT_EQ(reply.code, 250);
  ASSERT_EQ(reader.Next(reply), Status::kReply);
  EXPECT_EQ(reply.code, 354);
}

TEST(MailerReply, AnEndlessLineOrEndlessLinesStopWithinTheBound) {
  {
    ReplyReader reader;
    reader.Feed("220 ");
    SmtpReply reply;
    Status status = Status::kNeedMore;
    size_t fed = 4;
    while (status == Status::kNeedMore && fed < 100000) {
      reader.Feed(std::string(100, 'x'));
      fed += 100;
      status = reader.Next(reply);
    }
    EXPECT_EQ(status, Status::kMalformed);
    EXPECT_LE(fed, ReplyReader::kMaxLine + 200);
  }
  {
    ReplyReader reader;
    SmtpReply reply;
    Status status = Status::kNeedMore;
    size_t lines = 0;
    while (status == Status::kNeedMore && lines < 10000) {
      reader.Feed("250-more\r\n");
      ++lines;
      status = reader.Next(reply);
    }
    EXPECT_EQ(status, Status::kMalformed);
    EXPECT_EQ(lines, ReplyReader::kMaxLines + 1);
  }
  {
    // A line just within the bound is read.
    ReplyReader reader;
    reader.Feed("250 " + std::string(ReplyReader::kMaxLine - 4, 'y') + "\r\n");
    SmtpReply reply;
    EXPECT_EQ(reader.Next(reply), Status::kReply);
  }
}

}  // namespace
}  // namespace mailer
