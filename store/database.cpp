#include "store/database.h"

#include <sqlite3.h>

#include "common/text_rules.h"
#include "store/schema.h"

namespace store {

namespace {

std::string Message(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Extended result codes keep their primary code in the low byte.
ErrorKind KindOf(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? ErrorKind::kBusy : ErrorKind::kFailed;
}

// Whether a file can be opened at all, for reading; the store is not changed.
int ProbeRead(const std::string& path) {
  sqlite3* probe = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_close_v2(probe);
  return rc;
}

// Removes a store file that a failed creation left, with the journal files
// it may have begun. The engine's own file access reads the path as UTF-8
// on every platform.
void RemoveFailedStore(const std::string& path) noexcept {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  if (!vfs) return;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::string file(path);
    file.append(suffix);
    vfs->xDelete(vfs, file.c_str(), 0);
  }
}

}  // namespace

Error::Error(const std::string& what, int code) : std::runtime_error(what), code_(code), kind_(KindOf(code)) {}

void Statement::Finalizer::operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }

Statement::Statement(sqlite3* db, std::string_view sql, std::string_view* rest) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  stmt_.reset(raw);
  if (rc != SQLITE_OK) throw Error(Message(db, rc) + " in: " + std::string(sql), rc);
  if (rest) *rest = tail ? sql.substr(static_cast<size_t>(tail - sql.data())) : std::string_view();
}

void Statement::Check(int rc) const {
  if (rc != SQLITE_OK) throw Error(Message(db_, rc), rc);
}

Statement& Statement::BindAt(int index, int64_t value) {
  Check(sqlite3_bind_int64(handle(), index, value));
  return *this;
}
Statement& Statement::BindAt(int index, double value) {
  Check(sqlite3_bind_double(handle(), index, value));
  return *this;
}
Statement& Statement::BindAt(int index, std::string_view value) {
  Check(sqlite3_bind_text(handle(), index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
  return *this;
}
Statement& Statement::BindAt(int index, Null) {
  Check(sqlite3_bind_null(handle(), index));
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(handle());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw Error(Message(db_, rc), rc);
}

int Statement::Run() {
  while (Step()) {
  }
  return sqlite3_changes(db_);
}

void Statement::Reset() {
  sqlite3_reset(handle());
  sqlite3_clear_bindings(handle());
}

int Statement::ColumnCount() const { return sqlite3_column_count(handle()); }
std::string Statement::ColumnName(int column) const {
  const char* n = sqlite3_column_name(handle(), column);
  return n ? n : "";
}
int Statement::ColumnIndex(std::string_view name) const {
  for (int i = 0, n = ColumnCount(); i < n; ++i)
    if (common::EqualsIgnoringCase(ColumnName(i), name)) return i;
  return -1;
}
bool Statement::IsNull(int column) const { return sqlite3_column_type(handle(), column) == SQLITE_NULL; }
int64_t Statement::Int64(int column) const { return sqlite3_column_int64(handle(), column); }
double Statement::Double(int column) const { return sqlite3_column_double(handle(), column); }
std::string Statement::Text(int column) const {
  const unsigned char* t = sqlite3_column_text(handle(), column);
  if (!t) return {};
  return std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(handle(), column)));
}
std::optional<std::string> Statement::OptText(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Text(column);
}
std::optional<int64_t> Statement::OptInt64(int column) const {
  if (IsNull(column)) return std::nullopt;
  return Int64(column);
}

void Database::Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

Database::Database(std::unique_ptr<sqlite3, Closer> db, std::string path)
    : db_(std::move(db)), path_(std::move(path)) {}

Database Database::OpenFile(const std::string& path, const std::string& key, bool create,
                            const OpenOptions& options) {
  if (key.empty()) throw Error("No key was given for the command store " + path + ".", 0, ErrorKind::kKeyRefused);
  sqlite3* raw = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  // Never touch a store that already exists.
  if (create && ProbeRead(path) == SQLITE_OK) throw Error("The command store " + path + " already exists.");
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  std::unique_ptr<sqlite3, Closer> db(raw);  // adopted before the check: a failed open is closed too
  if (rc == SQLITE_CANTOPEN && !create) {
    if (ProbeRead(path) == SQLITE_CANTOPEN)
      throw Error("The command store " + path + " does not exist or cannot be opened.", rc, ErrorKind::kMissing);
    throw Error("The command store " + path + " cannot be opened for writing.", rc, ErrorKind::kFailed);
  }
  if (rc != SQLITE_OK) throw Error("The command store " + path + " cannot be opened: " + Message(raw, rc), rc);
  if (!create) return Unlock(std::move(db), path, key, options, false);
  // A store that could not be made whole is not left behind half made.
  try {
    return Unlock(std::move(db), path, key, options, true);
  } catch (...) {
    RemoveFailedStore(path);
    throw;
  }
}

Database Database::Unlock(std::unique_ptr<sqlite3, Closer> db, const std::string& path, const std::string& key,
                          const OpenOptions& options, bool create) {
  sqlite3* raw = db.get();
  // Before the first read: another process may hold a lock for a moment.
  sqlite3_busy_timeout(raw, static_cast<int>(options.busyTimeout.count()));
  ApplyCipherSettings(raw);
  int rc = sqlite3_key(raw, key.data(), static_cast<int>(key.size()));
  if (rc != SQLITE_OK)
    throw Error("The key of the command store " + path + " was refused: " + Message(raw, rc), rc,
                ErrorKind::kKeyRefused);
  rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc == SQLITE_NOTADB)
    throw Error("The command store " + path + " cannot be read: the key is wrong or the file is no command store.",
                rc, ErrorKind::kKeyRefused);
  if (KindOf(rc) == ErrorKind::kBusy)
    throw Error("The command store " + path + " is locked by another program and could not be read in time.", rc);
  if (rc != SQLITE_OK) throw Error("The command store " + path + " cannot be read: " + Message(raw, rc), rc);
  Database result(std::move(db), path);
  if (create) {
    CreateSchema(result);
  } else {
    CheckSchema(result);
    UpgradeSchema(result);
  }
  result.Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  return result;
}

Database Database::Open(const std::string& path, const std::string& key, const OpenOptions& options) {
  return OpenFile(path, key, false, options);
}
Database Database::Create(const std::string& path, const std::string& key) {
  return OpenFile(path, key, true, OpenOptions{});
}

void Database::Exec(std::string_view sql) const {
  std::string text(sql);
  char* err = nullptr;
  int rc = sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errstr(rc);
    sqlite3_free(err);
    throw Error(msg, rc);
  }
}

Statement Database::PrepareOne(std::string_view sql) const {
  std::string_view rest;
  Statement first(db_.get(), sql, &rest);
  if (!rest.empty()) {
    // The rest is a second statement when it prepares to one, or fails to
    // prepare at all; blanks, semicolons and comments prepare to nothing.
    sqlite3_stmt* next = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), rest.data(), static_cast<int>(rest.size()), &next, nullptr);
    sqlite3_finalize(next);
    if (rc != SQLITE_OK || next) {
      const size_t start = rest.find_first_not_of(" \t\r\n;");
      throw Error("the text holds more than one statement (the second begins: " +
                  std::string(rest.substr(start == std::string_view::npos ? 0 : start, 60)) + ")");
    }
  }
  return first;
}

int64_t Database::LastInsertId() const { return sqlite3_last_insert_rowid(db_.get()); }
int Database::Changes() const { return sqlite3_changes(db_.get()); }
bool Database::InTransaction() const { return sqlite3_get_autocommit(db_.get()) == 0; }

Transaction::Transaction(const Database& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE"); }
Transaction::~Transaction() {
  if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}
void Transaction::Commit() {
  db_.Exec("COMMIT");
  done_ = true;
}

Savepoint::Savepoint(const Database& db) : db_(db), nested_(db.InTransaction()) {
  db_.Exec(nested_ ? "SAVEPOINT orvane_unit" : "BEGIN IMMEDIATE");
}
Savepoint::~Savepoint() {
  if (done_) return;
  // The rollback leaves a savepoint on the stack; releasing it then ends it.
  sqlite3_exec(db_.handle(), nested_ ? "ROLLBACK TO orvane_unit; RELEASE orvane_unit" : "ROLLBACK", nullptr, nullptr,
               nullptr);
}
void Savepoint::Commit() {
  db_.Exec(nested_ ? "RELEASE orvane_unit" : "COMMIT");
  done_ = true;
}

}  // namespace store
