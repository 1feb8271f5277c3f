#include "kernel/core/module_command.h"

#include "store/codes.h"
#include "store/database.h"

namespace kernel {

namespace {

std::optional<int64_t> FindCommand(const store::Database& db, std::string_view title) {
  // A module row first, should a user's command carry the same text too.
  return db.QueryInt(
      "SELECT IdCommand FROM Commands WHERE userCommand = ? "
      "ORDER BY (type = 4) DESC, IdCommand LIMIT 1",
      title);
}

}  // namespace

int32_t EnsureModuleCommand(const store::Database& db, std::string_view title, std::string_view programPath) {
  // One transaction, so that two Kernels started at once add one row only.
  store::Transaction t(db);
  auto id = FindCommand(db, title);
  if (!id) {
    db.Run(
        "INSERT INTO Commands (type, typeMainObject, mainObject, typeParameter, parameter, userCommand) "
        "VALUES (?, ?, ?, NULL, NULL, ?)",
        static_cast<int>(store::kModuleCommand), static_cast<int>(store::kFile), programPath, title);
    id = FindCommand(db, title);
    if (!id) throw store::Error("The module command " + std::string(title) + " was not stored.");
  }
  t.Commit();
  return static_cast<int32_t>(*id);
}

}  // namespace kernel
