// The text rules of a feedback mail: line ends, the SMTP transparency rule,
// quoted-printable and Base64 encodings, the Date header and the addresses
// that may stand in an envelope. Portable; no Windows header.
#pragma once

#include <string>
#include <string_view>

namespace mailer {

// Every CR, LF and CRLF becomes CRLF; NUL characters are dropped.
std::string NormaliseLineEnds(std::string_view text);

// The SMTP transparency rule on text whose lines end with CRLF: a line
// that begins with a period gets one more in front, so that no line of
// the text can end the DATA part early.
std::string DotStuffed(std::string_view text);

// Quoted-printable (RFC 2045) of UTF-8 text whose line breaks are CRLF:
// the breaks stay hard breaks, every other line is at most 76 characters
// (soft breaks "=" CRLF), '=' and bytes outside printable ASCII are
// written =XX, and a blank or tab before a break is encoded.
std::string QuotedPrintable(std::string_view text);

// Base64 (RFC 4648) with padding and no line breaks.
std::string Base64(std::string_view bytes);

// A moment in local time with its offset from UTC.
struct MailTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int utcOffsetMinutes = 0;  // east of Greenwich is positive
};
// "Tue, 08 Dec 2026 21:47:48 +0100" (English names, RFC 5322).
std::string MailDate(const MailTime& time);

// An address that may stand between < and > in the envelope and the
// header: printable ASCII without blanks, angle brackets or line breaks,
// a local part and a domain around one '@', at most 254 characters.
bool IsMailAddress(std::string_view address);

}  // namespace mailer
