#include "store/schema.h"

#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "store/database.h"
#include "store/datetime.h"
#include "store/last_run.h"

namespace store {

namespace {

// Text columns compare without regard to letter case, as every program
// expects of its lookups. Dates are text "YYYY-MM-DD HH:MM:SS" so that they
// sort and compare as moments. AUTOINCREMENT keeps an id from ever being
// given again: membership rows may outlive the command they link.
constexpr const char* kSchema = R"sql(
CREATE TABLE Commands (
  IdCommand      INTEGER PRIMARY KEY AUTOINCREMENT,
  type           INTEGER NOT NULL,
  typeMainObject INTEGER NOT NULL,
  mainObject     TEXT COLLATE NOCASE,
  typeParameter  INTEGER,
  parameter      TEXT COLLATE NOCASE,
  userCommand    TEXT NOT NULL COLLATE NOCASE,
  shortcut       TEXT COLLATE NOCASE,
  firstdate      TEXT,
  lastdate       TEXT,
  interval       INTEGER
);
CREATE UNIQUE INDEX PrimaryKey ON Commands(IdCommand);
CREATE INDEX firstDate ON Commands(firstdate);
CREATE UNIQUE INDEX CommandsShortcut ON Commands(shortcut);
CREATE INDEX CommandsUserCommand ON Commands(userCommand);
CREATE INDEX CommandsType ON Commands(type);

CREATE TABLE CommandGroups (
  IdCommandHead   INTEGER NOT NULL,
  IdCommandLinked INTEGER NOT NULL
);
CREATE INDEX CommandGroupsHead ON CommandGroups(IdCommandHead);
CREATE INDEX CommandGroupsLinked ON CommandGroups(IdCommandLinked);

CREATE TABLE Words (
  IdWord INTEGER PRIMARY KEY AUTOINCREMENT,
  word   TEXT NOT NULL COLLATE NOCASE
);
CREATE UNIQUE INDEX WordsWord ON Words(word);

CREATE TABLE WordGroups (
  IdCommand  INTEGER NOT NULL,
  IdWord     INTEGER NOT NULL,
  posWord    INTEGER NOT NULL,
  IdNextWord INTEGER
);
CREATE INDEX WordGroupsPosition ON WordGroups(posWord, IdWord, IdNextWord);
CREATE INDEX WordGroupsCommand ON WordGroups(IdCommand, posWord);

CREATE TABLE Apps (
  IdApp   INTEGER PRIMARY KEY AUTOINCREMENT,
  appName TEXT NOT NULL COLLATE NOCASE
);

CREATE TABLE Extensions (
  IdApp   INTEGER NOT NULL,
  extName TEXT NOT NULL COLLATE NOCASE
);
CREATE INDEX ExtensionsName ON Extensions(extName);

CREATE TABLE Log (
  userCommand     TEXT NOT NULL COLLATE NOCASE,
  timeOfExecution TEXT NOT NULL
);
CREATE INDEX ITime ON Log(timeOfExecution);
CREATE INDEX LogUserCommand ON Log(userCommand, timeOfExecution);
)sql";

// The prospects in Prospects' start order, busiest first: its grid has
// their order and their counts from this index alone, without reading the
// rows. Partial, so that no other query of Commands is drawn to it.
constexpr const char* kProspectsIndex =
    "CREATE INDEX IF NOT EXISTS ProspectsByTimes ON Commands(type, interval DESC, IdCommand) WHERE type = 2";

// 1: the date columns take only the store's own form. 2: the prospects' index.
constexpr int kSchemaVersion = 2;

struct DateColumn {
  const char* table;
  const char* column;
  const char* trigger;  // the start of its triggers' names
};
constexpr DateColumn kDateColumns[] = {
    {"Commands", "firstdate", "CommandsFirstdate"},
    {"Commands", "lastdate", "CommandsLastdate"},
    {"Log", "timeOfExecution", "LogTimeOfExecution"},
};

// True for the text "YYYY-MM-DD HH:MM:SS" of a real moment: the shape, a
// year from 0001, an hour below 24 (SQLite's calendar keeps "24:00:00" as
// it is), and a date and time that SQLite's calendar gives back unchanged
// (it moves 02-30 to 03-02 and has no month 13 or minute 60).
// store::ParseDateTime reads exactly these texts.
std::string StoreFormTest(const std::string& value) {
  std::string test;
  test.append("typeof(").append(value).append(") = 'text' AND ").append(value);
  test.append(" GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]' AND ");
  test.append(value).append(" >= '0001' AND substr(").append(value).append(", 12, 2) < '24' AND datetime(");
  test.append(value).append(") IS ").append(value);
  return test;
}

// Every writer converts its dates to the store's form first (ParseWrittenDateTime);
// anything else is refused with a message that names the value and the column.
std::string DateTriggers() {
  std::string sql;
  for (const DateColumn& c : kDateColumns) {
    std::string value("NEW.");
    value.append(c.column);
    for (bool update : {false, true}) {
      sql.append("CREATE TRIGGER IF NOT EXISTS ").append(c.trigger).append(update ? "Update" : "Insert");
      if (update) sql.append(" BEFORE UPDATE OF ").append(c.column);
      else sql.append(" BEFORE INSERT");
      sql.append(" ON ").append(c.table).append(" WHEN ").append(value).append(" IS NOT NULL AND NOT (");
      sql.append(StoreFormTest(value)).append(") BEGIN SELECT RAISE(ABORT, 'The date and time ' || quote(");
      sql.append(value).append(") || ' for ").append(c.table).append(".").append(c.column);
      sql.append(" is refused: the store takes only real moments written YYYY-MM-DD HH:MM:SS.'); END;\n");
    }
  }
  return sql;
}

std::string SetVersion() {
  std::string sql("PRAGMA user_version = ");
  sql.append(std::to_string(kSchemaVersion));
  return sql;
}

int Version(const Database& db) { return static_cast<int>(db.QueryInt("PRAGMA user_version").value_or(0)); }

// Dates that an earlier version let in unconverted, in a form the
// conversion reads, take the store's form. Texts that read as no moment
// stay as they are: nothing is lost, and the readers pass over them.
void RewriteDates(const Database& db, const DateColumn& c) {
  std::string select("SELECT rowid, ");
  select.append(c.column).append(" FROM ").append(c.table).append(" WHERE ").append(c.column).append(" IS NOT NULL");
  std::string update("UPDATE ");
  update.append(c.table).append(" SET ").append(c.column).append(" = ?2 WHERE rowid = ?1");
  std::vector<std::pair<int64_t, std::string>> converted;
  auto rows = db.Prepare(select);
  while (rows.Step()) {
    const std::string text = rows.Text(1);
    if (ParseDateTime(text)) continue;
    if (auto moment = ParseWrittenDateTime(text)) converted.emplace_back(rows.Int64(0), moment->Text());
  }
  auto rewrite = db.Prepare(update);
  for (const auto& [rowid, text] : converted) {
    rewrite.Reset();
    rewrite.Bind(rowid, text).Run();
  }
}

}  // namespace

void ApplyCipherSettings(sqlite3* db) {
  // ChaCha20-Poly1305 with PBKDF2-SHA256 at the library's full 64007
  // rounds: set explicitly so that a change of the library's defaults can
  // never make existing stores unreadable. Opening stays well within a
  // program's start-up budget at this cost.
  sqlite3mc_config(db, "cipher", CODEC_TYPE_CHACHA20);
  sqlite3mc_config_cipher(db, "chacha20", "kdf_iter", 64007);
}

void CreateSchema(const Database& db) {
  Transaction t(db);
  db.Exec(kSchema);
  db.Exec(kProspectsIndex);
  db.Exec(DateTriggers());
  db.Exec(SetVersion());
  t.Commit();
  // With an empty Log the summary costs nothing now; a store made before it
  // existed gets it from its first Maintenance, in the background.
  EnsureLastRuns(db);
}

void CheckSchema(const Database& db) {
  auto n = db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                       "('Commands','CommandGroups','Words','WordGroups','Apps','Extensions','Log')");
  if (!n || *n != 7) throw Error("The file " + db.path() + " holds no command store.", 0, ErrorKind::kKeyRefused);
}

void UpgradeSchema(const Database& db) {
  if (Version(db) >= kSchemaVersion) return;
  Transaction t(db);
  // Another program may have upgraded it meanwhile. Each step only once:
  // the dates' rewrite reads every Log row.
  const int version = Version(db);
  if (version < 1) {
    for (const DateColumn& c : kDateColumns) RewriteDates(db, c);
    db.Exec(DateTriggers());
  }
  if (version < 2) db.Exec(kProspectsIndex);
  if (version < kSchemaVersion) db.Exec(SetVersion());
  t.Commit();
}

}  // namespace store
