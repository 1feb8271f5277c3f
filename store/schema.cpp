#include "store/schema.h"

#include <sqlite3.h>

#include "store/database.h"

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
  t.Commit();
}

void CheckSchema(const Database& db) {
  auto n = db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                       "('Commands','CommandGroups','Words','WordGroups','Apps','Extensions','Log')");
  if (!n || *n != 7) throw Error("The file " + db.path() + " holds no command store.");
}

}  // namespace store
