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
  // The store holds moments in its own form only, so the text range is the
  // period. A time that does not read as one (a store made before the
  // date checks may hold such) is passed over.
  auto s = db.Prepare(sql::kLogRange);
  s.Bind(period.from.Text(), period.to.Text());
  while (s.Step()) {
    auto t = store::ParseDateTime(s.Text(0));
    if (t && period.Contains(*t)) add(FormatLogLine(*t, s.Text(1)));
  }
}

}  // namespace storelink
