#include "storelink/bench/bench_store.h"

#include <optional>

namespace storelink::bench {

std::string ShortcutOf(int i) {
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s = "S";
  do {
    s += digits[i % 36];
    i /= 36;
  } while (i > 0);
  return s;
}

void FillStore(const store::Database& db, int commands, const store::DateTime& now) {
  store::Transaction tx(db);
  auto insert = db.Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut, firstdate, interval) "
      "VALUES (0, 0, ?, ?, ?, ?, CASE WHEN ?4 IS NULL THEN NULL ELSE 60 END)");
  const store::DateTime first = now.WithSecond(0).AddMinutes(1440);
  for (int i = 0; i < commands; ++i) {
    std::optional<std::string> firstdate;
    if (i % 2 == 0) firstdate = first.AddMinutes(static_cast<int64_t>(i) * 7).Text();
    insert.Bind(std::string("c:\\programs\\tool").append(std::to_string(i)).append(".exe"),
                std::string("command number ").append(std::to_string(i)), ShortcutOf(i), firstdate);
    insert.Run();
    insert.Reset();
  }
  tx.Commit();
  db.Exec("ANALYZE");
}

}  // namespace storelink::bench
