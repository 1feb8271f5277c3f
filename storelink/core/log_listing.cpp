#include "storelink/core/log_listing.h"

#include <cstdio>

#include "storelink/core/queries.h"

namespace storelink {

std::string FormatLogLine(const store::DateTime& time, std::string_view command) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  std::string line(stamp);
  line += " - ";
  line += command;
  return line;
}

void ListLog(const store::Database& db, const Period& period, const std::function<void(const std::string&)>& add) {
  // The text range is wide enough for every stored form of a moment in the
  // period; the moment itself decides.
  auto s = db.Prepare(sql::kLogRange);
  s.Bind(period.from.WithSecond(0).Text().substr(0, 16), period.to.Text());
  while (s.Step()) {
    auto t = store::ParseDateTime(s.Text(0));
    if (t && period.Contains(*t)) add(FormatLogLine(*t, s.Text(1)));
  }
}

}  // namespace storelink
