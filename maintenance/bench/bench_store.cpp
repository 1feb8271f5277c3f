#include "maintenance/bench/bench_store.h"

#include <cstdio>
#include <random>

namespace maintenance::bench {

namespace {

std::string TextOf(int i) {
  static const char* kWords[] = {"open", "mail", "news", "backup", "report", "music", "notes", "build"};
  std::string text(kWords[i % 8]);
  text.append(" ").append(kWords[(i / 8) % 8]).append(" ").append(std::to_string(i));
  return text;
}

}  // namespace

void FillStore(const store::Database& db, int commands, int logRows) {
  // A fixture: a cache that holds the whole store while it is written.
  db.Exec("PRAGMA cache_size = -400000");
  store::Transaction t(db);
  // A store of a version before the summary: a new one has it from the start.
  db.Exec("DROP TRIGGER IF EXISTS LastRunsLogInsert; DROP TRIGGER IF EXISTS LastRunsLogUpdate; "
          "DROP TRIGGER IF EXISTS LastRunsLogDelete; DROP TABLE IF EXISTS LastRuns");
  auto command = db.Prepare(
      "INSERT INTO Commands (type, typeMainObject, mainObject, userCommand, shortcut) VALUES (?, ?, ?, ?, ?)");
  for (int i = 0; i < commands; ++i) {
    command.Reset();
    const int type = i % 20 == 7 ? 1 : i % 20 == 13 ? 2 : 0;
    command.BindAt(1, type).BindAt(2, 0);
    std::string path("c:\\program files\\tool ");
    path.append(std::to_string(i % 300)).append("\\tool.exe");
    if (type == 1) command.BindAt(3, store::null);
    else command.BindAt(3, path);
    command.BindAt(4, TextOf(i));
    std::string shortcut("S");
    shortcut.append(std::to_string(i));
    if (i % 3 == 0) command.BindAt(5, shortcut);
    else command.BindAt(5, store::null);
    command.Run();
  }
  std::mt19937 random(42);
  auto log = db.Prepare("INSERT INTO Log (userCommand, timeOfExecution) VALUES (?, ?)");
  char when[32];
  for (int i = 0; i < logRows; ++i) {
    log.Reset();
    // Most runs go to a few favourites, as people use their commands.
    const int c = random() % 4 == 0 ? static_cast<int>(random() % commands) : static_cast<int>(random() % 50);
    std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", 2019 + static_cast<int>(random() % 6),
                  1 + static_cast<int>(random() % 12), 1 + static_cast<int>(random() % 28),
                  static_cast<int>(random() % 24), static_cast<int>(random() % 60), static_cast<int>(random() % 60));
    log.Bind(TextOf(c), std::string(when)).Run();
  }
  t.Commit();
  db.Exec("PRAGMA cache_size = -2000");
}

int CountRows(const store::Database& db, const char* sql) {
  auto s = db.Prepare(sql);
  int n = 0;
  while (s.Step()) ++n;
  return n;
}

}  // namespace maintenance::bench
