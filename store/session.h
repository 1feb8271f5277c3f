// A program's way to its store: every connection it opens, with the one
// busy timeout the program chose. The window's thread keeps one connection
// for the program's life; a thread that reads in the background opens its
// own, so that it never waits for the window's statements nor they for it.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "store/database.h"

namespace store {

class Connection;

class Session {
 public:
  // Opens a connection with these options (the key and the file's place
  // are the opener's business). Throws Error as Database::Open does.
  using Opener = std::function<Database(const OpenOptions&)>;

  Session(Opener opener, OpenOptions options) : opener_(std::move(opener)), options_(options) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The window thread's connection, opened at the first call and kept.
  const Database& db();
  bool open() const noexcept { return db_ != nullptr; }
  // A connection of its own for another thread, with the same options.
  Database OpenAnother() const { return opener_(options_); }
  // The same, opened only at its first use, on the thread that uses it.
  std::shared_ptr<Connection> Background() const;
  const OpenOptions& options() const noexcept { return options_; }

 private:
  Opener opener_;
  OpenOptions options_;
  std::unique_ptr<Database> db_;
};

// A connection that one background thread opens at its first use and keeps
// (Session::Background). A failed open is tried again at the next use.
class Connection {
 public:
  Connection(Session::Opener opener, OpenOptions options) : opener_(std::move(opener)), options_(options) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  const Database& db();

 private:
  Session::Opener opener_;
  OpenOptions options_;
  std::unique_ptr<Database> db_;
};

}  // namespace store
