// Moments as the store keeps them: local time, text "YYYY-MM-DD HH:MM:SS".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace store {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;

  // The store's text form.
  std::string Text() const;
  // Minutes since 1970-01-01 00:00 of the same calendar (local, no zone).
  int64_t Minutes() const;
  int64_t Seconds() const { return Minutes() * 60 + second; }
  static DateTime FromSeconds(int64_t seconds);
  DateTime AddMinutes(int64_t minutes) const { return FromSeconds(Seconds() + minutes * 60); }
  DateTime WithSecond(int s) const {
    DateTime d = *this;
    d.second = s;
    return d;
  }
  bool IsValid() const;

  friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.Seconds() <=> b.Seconds(); }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.Seconds() == b.Seconds(); }
};

// Reads the store's form and the slash forms the programs write
// ('2004/3/7 08:05', "%Y/%m/%d %H:%M", with or without seconds, date only).
// Fields out of the calendar give nothing.
std::optional<DateTime> ParseDateTime(std::string_view text);
// Converts any accepted form to the store's text form; the text unchanged
// when it is not a date.
std::string NormalizeDateText(std::string_view text);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace store
