// The feedback mail's text rules: line ends, dot-stuffing, quoted-printable,
// Base64, the Date header, envelope addresses and the whole message.
#include <gtest/gtest.h>

#include <string>

#include "sentrix/mailer/feedback_message.h"
#include "sentrix/mailer/mail_text.h"

namespace mailer {
namespace {

// Quoted-printable decoded back, as a mail reader does.
std::string DecodeQuoted(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    if (text.substr(i + 1, 2) == "\r\n") {
      i += 2;
      continue;
    }
    out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
    i += 2;
  }
  return out;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

TEST(MailerText, EveryLineEndBecomesCrLfAndNulGoes) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"a\nb", "a\r\nb"},
      {"a\rb", "a\r\nb"},
      {"a\r\nb", "a\r\nb"},
      {"a\n\rb", "a\r\n\r\nb"},
      {"a\r\r\nb", "a\r\n\r\nb"},
      {"\n\n", "\r\n\r\n"},
      {"end\r", "end\r\n"},
      {std::string("n\0ul\0", 5), "nul"},
      {std::string("\r\0\n", 3), "\r\n\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseLineEnds(c.in), c.out) << c.in;
}

TEST(MailerText, LinesBeginningWithAPeriodGetOneMore) {
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {
      {".", ".."},
      {".\r\n", "..\r\n"},
      {"a\r\n.\r\nb", "a\r\n..\r\nb"},
      {"a.b\r\n..c\r\n", "a.b\r\n...c\r\n"},
      {"a\n.b", "a\n.b"},  // only CRLF ends a line here; the text was normalised before
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DotStuffed(c.in), c.out) << c.in;
}

TEST(MailerText, QuotedPrintableKeepsBreaksEncodesWhatItMustAndStaysWithinTheLineRoom) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain text", "plain text"},
      {"a=b", "a=3Db"},
      {"caf\xc3\xa9", "caf=C3=A9"},
      {"trailing \r\nnext\t", "trailing=20\r\nnext=09"},
      {"mid blank stays", "mid blank stays"},
      {"tab\there", "tab\there"},
      {"ctrl\x1b", "ctrl=1B"},
      {".\r\n.", ".\r\n."},
      {"line\r\n\r\nafter", "line\r\n\r\nafter"},
  };
  for (const Case& c : cases) EXPECT_EQ(QuotedPrintable(c.in), c.out) << c.in;

  // Long texts, plain and all encoded: every line within 76, and read back whole.
  for (const std::string& text :
       {std::string(300, 'x'), std::string(100, '='), std::string("\xe2\x82\xac") + std::string(200, 'y') + " \r\nz",
        std::string(75, 'a') + "\r\n" + std::string(76, 'b') + "\r\n" + std::string(77, 'c')}) {
    const std::string encoded = QuotedPrintable(text);
    for (const std::string& line : LinesOf(encoded)) EXPECT_LE(line.size(), 76u) << line;
    EXPECT_EQ(DecodeQuoted(encoded), text);
  }
}

TEST(MailerText, Base64OfTheStandardsVectors) {
  struct Case {
    const char *in, *out;
  };
  const Case cases[] = {
      {"", ""},           {"f", "Zg=="},          {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"user@example.com", "dXNlckBleGFtcGxlLmNvbQ=="},
  };
  for (const Case& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in;
  EXPECT_EQ(Base64(std::string("\xff\xfe\x00", 3)), "//4A");
}

TEST(MailerText, DateHeaderHasEnglishNamesAndTheZone) {
  struct Case {
    MailTime time;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 12, 8, 21, 47, 48, 60}, "Tue, 08 Dec 2026 21:47:48 +0100"},
      {{2000, 2, 29, 0, 0, 0, 0}, "Tue, 29 Feb 2000 00:00:00 +0000"},
      {{1970, 1, 1, 9, 5, 7, -330}, "Thu, 01 Jan 1970 09:05:07 -0530"},
      {{2026, 1, 1, 0, 0, 10, 345}, "Thu, 01 Jan 2026 00:00:10 +0545"},
      {{2025, 12, 31, 23, 59, 59, -600}, "Wed, 31 Dec 2025 23:59:59 -1000"},
      {{2024, 3, 3, 12, 0, 0, 0}, "Sun, 03 Mar 2024 12:00:00 +0000"},
  };
  for (const Case& c : cases) EXPECT_EQ(MailDate(c.time), c.text);
}

TEST(MailerText, OnlyPlainAddressesMayStandInTheEnvelope) {
  struct Case {
    std::string address;
    bool valid;
  };
  const Case cases[] = {
      {"feedback@corvel-software.example", true},
      {"a@b", true},
      {"", false},
      {"nobody", false},
      {"@example.com", false},
      {"user@", false},
      {"a@b@c", false},
      {"user@example.com>\r\nRCPT TO:<other@example.com", false},
      {"us er@example.com", false},
      {"user<x>@example.com", false},
      {std::string("user\0@example.com", 17), false},
      {"us\xc3\xa9r@example.com", false},
      {std::string(250, 'a') + "@b.cd", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMailAddress(c.address), c.valid) << c.address;
}

TEST(MailerText, FeedbackMessageHasItsMimeHeaderAndTheTextEncoded) {
  FeedbackParts parts;
  parts.sender = "orvane@users.example";
  parts.recipient = "feedback@corvel.example";
  parts.time = {2026, 12, 8, 21, 47, 48, 60};
  parts.text = "Hello\n.\nRCPT TO:<other@example.com>\r\ncaf\xc3\xa9 = fine";
  const std::string message = FeedbackMessage(parts);
  const size_t split = message.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(message.substr(0, split + 2),
            "From: <orvane@users.example>\r\n"
            "To: <feedback@corvel.example>\r\n"
            "Date: Tue, 08 Dec 2026 21:47:48 +0100\r\n"
            "Subject: Orvane Feedback\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: quoted-printable\r\n");
  const std::string body = message.substr(split + 4);
  EXPECT_EQ(DecodeQuoted(body),
            "Orvane Feedback\r\n"
            "Date and time:Tue, 08 Dec 2026 21:47:48 +0100\r\n"
            "Subject:Hello\r\n.\r\nRCPT TO:<other@example.com>\r\ncaf\xc3\xa9 = fine\r\n");
  for (char c : message) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
  // Every line break is CRLF.
  for (size_t i = 0; i < message.size(); ++i)
    if (message[i] == '\n') {
      EXPECT_TRUE(i > 0 && message[i - 1] == '\r');
    }
}

}  // namespace
}  // namespace mailer
