// The command store: one SQLite connection and its prepared statements.
// Every value reaches SQL as a bound parameter.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// What a caller can do about a failure, beyond reading its message.
enum class ErrorKind {
  kFailed,      // anything else
  kBusy,        // another connection held the store past the busy timeout: try again later
  kMissing,     // the store file does not exist
  kKeyRefused,  // no key, or the key does not open the file (wrong key, or no command store)
};

class Error : public std::runtime_error {
 public:
  // The kind follows from the SQLite result code.
  explicit Error(const std::string& what, int code = 0);
  Error(const std::string& what, int code, ErrorKind kind) : std::runtime_error(what), code_(code), kind_(kind) {}
  // The SQLite result code; 0 when the failure is not SQLite's.
  int code() const noexcept { return code_; }
  ErrorKind kind() const noexcept { return kind_; }
  bool busy() const noexcept { return kind_ == ErrorKind::kBusy; }

 private:
  int code_;
  ErrorKind kind_;
};

struct OpenOptions {
  // How long a statement waits for another connection's lock before it
  // fails with a busy error.
  std::chrono::milliseconds busyTimeout{10000};
};

// A null value for Bind.
struct Null {};
inline constexpr Null null{};

class Statement {
 public:
  // `rest`, when given, receives the text after the first statement.
  Statement(sqlite3* db, std::string_view sql, std::string_view* rest = nullptr);
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1 as in SQL; Bind(...) binds all at once.
  Statement& BindAt(int index, int64_t value);
  Statement& BindAt(int index, int value) { return BindAt(index, static_cast<int64_t>(value)); }
  Statement& BindAt(int index, double value);
  Statement& BindAt(int index, std::string_view value);
  Statement& BindAt(int index, const char* value) { return BindAt(index, std::string_view(value)); }
  Statement& BindAt(int index, const std::string& value) { return BindAt(index, std::string_view(value)); }
  Statement& BindAt(int index, Null);
  template <typename T>
  Statement& BindAt(int index, const std::optional<T>& value) {
    return value ? BindAt(index, *value) : BindAt(index, null);
  }
  template <typename... A>
  Statement& Bind(const A&... values) {
    int i = 0;
    (BindAt(++i, values), ...);
    return *this;
  }

  // Advances to the next row; false when there is none (the statement is done).
  bool Step();
  // Runs a statement that returns no rows; the number of rows it changed.
  int Run();
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int column) const;
  // Index of a column by its name, ignoring letter case; -1 when absent.
  int ColumnIndex(std::string_view name) const;
  bool IsNull(int column) const;
  int64_t Int64(int column) const;
  int Int(int column) const { return static_cast<int>(Int64(column)); }
  double Double(int column) const;
  std::string Text(int column) const;  // empty for null
  std::optional<std::string> OptText(int column) const;
  std::optional<int64_t> OptInt64(int column) const;

  sqlite3_stmt* handle() const noexcept { return stmt_.get(); }

 private:
  struct Finalizer {
    void operator()(sqlite3_stmt* s) const noexcept;
  };
  void Check(int rc) const;
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class Database {
 public:
  // Opens an existing store file with its key. Throws Error with a message
  // a person can act on when the file is missing, unreadable or the key is
  // wrong.
  static Database Open(const std::string& path, const std::string& key, const OpenOptions& options = {});
  // Creates a new store file with the schema. Throws when the file exists;
  // a file that cannot be made whole is removed again.
  static Database Create(const std::string& path, const std::string& key);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  Statement Prepare(std::string_view sql) const { return Statement(db_.get(), sql); }
  // Prepares a text that must hold one statement: throws Error when more
  // than blanks, semicolons and comments follow it, instead of leaving the
  // rest unrun.
  Statement PrepareOne(std::string_view sql) const;
  // Prepares, binds and runs a statement that returns no rows.
  template <typename... A>
  int Run(std::string_view sql, const A&... values) const {
    return Prepare(sql).Bind(values...).Run();
  }
  // Runs one or more statements without parameters (schema, pragmas).
  void Exec(std::string_view sql) const;
  // The first column of the first row, if any row.
  template <typename... A>
  std::optional<int64_t> QueryInt(std::string_view sql, const A&... values) const {
    auto s = Prepare(sql);
    s.Bind(values...);
    if (!s.Step() || s.IsNull(0)) return std::nullopt;
    return s.Int64(0);
  }
  template <typename... A>
  std::optional<std::string> QueryText(std::string_view sql, const A&... values) const {
    auto s = Prepare(sql);
    s.Bind(values...);
    if (!s.Step() || s.IsNull(0)) return std::nullopt;
    return s.Text(0);
  }

  int64_t LastInsertId() const;
  int Changes() const;
  // True while a transaction is open on this connection.
  bool InTransaction() const;
  const std::string& path() const noexcept { return path_; }
  sqlite3* handle() const noexcept { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const noexcept;
  };
  Database(std::unique_ptr<sqlite3, Closer> db, std::string path);
  static Database OpenFile(const std::string& path, const std::string& key, bool create, const OpenOptions& options);
  // The key, the first read and the schema on a file just opened.
  static Database Unlock(std::unique_ptr<sqlite3, Closer> db, const std::string& path, const std::string& key,
                         const OpenOptions& options, bool create);
  std::unique_ptr<sqlite3, Closer> db_;
  std::string path_;
};

// A transaction that rolls back unless committed. It takes the write lock
// at once (BEGIN IMMEDIATE), so that no read inside it can go stale before
// its first write.
class Transaction {
 public:
  explicit Transaction(const Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  const Database& db_;
  bool done_ = false;
};

// A unit of changes that lands whole or not at all, also inside a caller's
// transaction: there a savepoint, which a failure rolls back to without
// ending the caller's transaction; on its own an immediate transaction.
class Savepoint {
 public:
  explicit Savepoint(const Database& db);
  ~Savepoint();
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  void Commit();

 private:
  const Database& db_;
  bool nested_;
  bool done_ = false;
};

}  // namespace store
