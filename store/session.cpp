#include "store/session.h"

namespace store {

const Database& Session::db() {
  if (!db_) db_ = std::make_unique<Database>(opener_(options_));
  return *db_;
}

std::shared_ptr<Connection> Session::Background() const { return std::make_shared<Connection>(opener_, options_); }

const Database& Connection::db() {
  if (!db_) db_ = std::make_unique<Database>(opener_(options_));
  return *db_;
}

}  // namespace store
