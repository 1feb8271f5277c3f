#include "storelink/core/period.h"

namespace storelink {

namespace {

constexpr size_t kPeriodLength = 16;
constexpr int64_t kDefaultDays = 30;

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atoi on the field's own characters.
int ReadField(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && IsWhite(field[i])) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) value = value * 10 + (field[i] - '0');
  return negative ? -value : value;
}

}  // namespace

std::optional<store::DateTime> ReadPeriodString(std::string_view text) {
  if (text.size() < kPeriodLength) return std::nullopt;
  const std::string_view hourField = text.substr(11, 2), minuteField = text.substr(14, 2);
  store::DateTime t;
  t.year = ReadField(text.substr(0, 4));
  t.month = ReadField(text.substr(5, 2));
  t.day = ReadField(text.substr(8, 2));
  t.hour = ReadField(hourField);
  t.minute = ReadField(minuteField);
  t.second = 1;
  if (t.year == 0 || t.month == 0 || t.day == 0) return std::nullopt;
  if ((t.hour == 0 && hourField != "00") || (t.minute == 0 && minuteField != "00")) return std::nullopt;
  if (!t.IsValid()) return std::nullopt;
  return t;
}

std::optional<Period> PeriodOf(std::string_view from, std::string_view to, const store::DateTime& now) {
  Period p{now.AddMinutes(-kDefaultDays * 1440), now};
  if (!from.empty()) {
    auto t = ReadPeriodString(from);
    if (!t) return std::nullopt;
    p.from = *t;
  }
  if (!to.empty()) {
    auto t = ReadPeriodString(to);
    if (!t) return std::nullopt;
    p.to = *t;
  }
  return p;
}

}  // namespace storelink
