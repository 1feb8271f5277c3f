#include "store/last_run.h"

#include "store/database.h"

namespace store {

namespace {

constexpr const char* kObjects[] = {"LastRunsLogInsert", "LastRunsLogUpdate", "LastRunsLogDelete"};

// Rows of the Log are only ever added by the programs; an update or a
// delete (a store upgrade rewriting dates, a hand edit) is followed too, so
// that the summary always equals the Log.
constexpr const char* kCreate = R"sql(
CREATE TABLE LastRuns (
  userCommand TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  lastRun     TEXT NOT NULL
) WITHOUT ROWID;
CREATE TRIGGER LastRunsLogInsert AFTER INSERT ON Log BEGIN
  INSERT INTO LastRuns (userCommand, lastRun) VALUES (NEW.userCommand, NEW.timeOfExecution)
    ON CONFLICT (userCommand) DO UPDATE SET lastRun = excluded.lastRun WHERE excluded.lastRun > LastRuns.lastRun;
END;
CREATE TRIGGER LastRunsLogUpdate AFTER UPDATE OF userCommand, timeOfExecution ON Log BEGIN
  DELETE FROM LastRuns WHERE userCommand IN (OLD.userCommand, NEW.userCommand);
  INSERT INTO LastRuns (userCommand, lastRun)
    SELECT userCommand, MAX(timeOfExecution) FROM Log WHERE userCommand IN (OLD.userCommand, NEW.userCommand)
    GROUP BY userCommand;
END;
CREATE TRIGGER LastRunsLogDelete AFTER DELETE ON Log BEGIN
  DELETE FROM LastRuns WHERE userCommand = OLD.userCommand;
  INSERT INTO LastRuns (userCommand, lastRun)
    SELECT userCommand, MAX(timeOfExecution) FROM Log WHERE userCommand = OLD.userCommand GROUP BY userCommand;
END;
INSERT INTO LastRuns (userCommand, lastRun)
  SELECT userCommand, MAX(timeOfExecution) FROM Log GROUP BY userCommand;
)sql";

constexpr const char* kDrop = R"sql(
DROP TRIGGER IF EXISTS LastRunsLogInsert;
DROP TRIGGER IF EXISTS LastRunsLogUpdate;
DROP TRIGGER IF EXISTS LastRunsLogDelete;
DROP TABLE IF EXISTS LastRuns;
)sql";

bool Complete(const Database& db) {
  const auto n = db.QueryInt(
      "SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = 'LastRuns') OR "
      "(type = 'trigger' AND tbl_name = 'Log' AND name IN (?, ?, ?))",
      kObjects[0], kObjects[1], kObjects[2]);
  return n && *n == 4;
}

}  // namespace

bool HasLastRuns(const Database& db) { return Complete(db); }

bool EnsureLastRuns(const Database& db) {
  if (Complete(db)) return false;
  Transaction t(db);
  // Another program may have built it while this one waited for the lock.
  if (Complete(db)) return false;
  db.Exec(kDrop);
  db.Exec(kCreate);
  t.Commit();
  return true;
}

std::optional<std::string> LastRunOf(const Database& db, std::string_view text) {
  return db.QueryText("SELECT lastRun FROM LastRuns WHERE userCommand = ?", text);
}

}  // namespace store
