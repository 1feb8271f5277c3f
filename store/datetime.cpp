#include "store/datetime.h"

#include <cstdio>

#include "common/text_rules.h"

namespace store {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Reads an unsigned number of 1 to maxDigits digits at text[pos].
bool Number(std::string_view text, size_t& pos, int maxDigits, int& out) {
  size_t start = pos;
  int v = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && static_cast<int>(pos - start) < maxDigits) {
    v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  out = v;
  return true;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::string DateTime::Text() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

int64_t DateTime::Minutes() const { return DaysFromCivil(year, month, day) * 1440 + hour * 60 + minute; }

DateTime DateTime::FromSeconds(int64_t seconds) {
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  DateTime d;
  CivilFromDays(days, d.year, d.month, d.day);
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  return d;
}

bool DateTime::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  // Every character at its place: digits, and the separators of "0000-00-00 00:00:00".
  static constexpr std::string_view kShape = "0000-00-00 00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  DateTime d;
  size_t pos = 0;
  int* fields[] = {&d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second};
  const int widths[] = {4, 2, 2, 2, 2, 2};
  for (size_t f = 0; f < 6; ++f) {
    Number(text, pos, widths[f], *fields[f]);
    ++pos;  // the separator
  }
  if (!d.IsValid()) return std::nullopt;
  return d;
}

std::optional<DateTime> ParseWrittenDateTime(std::string_view text) {
  text = common::TrimBlanks(text);
  if (auto stored = ParseDateTime(text)) return stored;
  // Y/M/D h:m[:s]: a year of four digits, the other fields of one or two.
  size_t pos = 0;
  DateTime d;
  auto field = [&](int digits, int minDigits, int& out) {
    const size_t start = pos;
    return Number(text, pos, digits, out) && static_cast<int>(pos - start) >= minDigits;
  };
  auto separator = [&](char c) { return pos < text.size() && text[pos++] == c; };
  if (!field(4, 4, d.year) || !separator('/') || !field(2, 1, d.month) || !separator('/') || !field(2, 1, d.day) ||
      !separator(' ') || !field(2, 1, d.hour) || !separator(':') || !field(2, 1, d.minute))
    return std::nullopt;
  if (pos < text.size() && (!separator(':') || !field(2, 1, d.second))) return std::nullopt;
  if (pos != text.size() || !d.IsValid()) return std::nullopt;
  return d;
}

std::optional<std::string> StoreDateText(std::string_view text) {
  if (auto d = ParseWrittenDateTime(text)) return d->Text();
  return std::nullopt;
}

}  // namespace store
