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

// Reads the store's own text only: "YYYY-MM-DD HH:MM:SS", each field with
// its leading zeros, naming a real moment. This is the one form the store
// holds (its triggers refuse any other), so readers, the scheduler and the
// log listing find every moment by its text.
std::optional<DateTime> ParseDateTime(std::string_view text);

// The one conversion of the dates the programs are given in other forms,
// for writers to call before the value reaches the store: 'Y/M/D h:mm' as
// the schedule editor writes it (month, day, hour, minute and second with
// or without a leading zero), "%Y/%m/%d %H:%M", either with ":SS", and the
// store's own form. Blanks around the text are ignored. Nothing when the
// text is not a real moment in one of these forms.
std::optional<DateTime> ParseWrittenDateTime(std::string_view text);
// The same moment as the store's text.
std::optional<std::string> StoreDateText(std::string_view text);

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

}  // namespace store
