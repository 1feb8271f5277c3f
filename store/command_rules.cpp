#include "store/command_rules.h"

#include <set>

#include "store/database.h"

namespace store {

namespace {

// Membership rows may outlive the commands they link, so a group counts only
// the members that still exist.
bool HasMembers(const Database& db, int64_t group) {
  return db
      .QueryInt(
          "SELECT 1 FROM CommandGroups cg JOIN Commands c ON c.IdCommand = cg.IdCommandLinked "
          "WHERE cg.IdCommandHead = ? LIMIT 1",
          group)
      .has_value();
}

// `visited` stops at a group met again, so that a group holding itself,
// directly or through others, ends the walk instead of looping.
void LeaveGroup(const Database& db, int64_t id, int64_t group, std::set<int64_t>& visited);

void LeaveEveryGroup(const Database& db, int64_t id, std::set<int64_t>& visited) {
  std::set<int64_t> groups;
  auto heads = db.Prepare("SELECT DISTINCT IdCommandHead FROM CommandGroups WHERE IdCommandLinked = ?");
  heads.Bind(id);
  while (heads.Step()) groups.insert(heads.Int64(0));
  for (int64_t g : groups) LeaveGroup(db, id, g, visited);
}

void LeaveGroup(const Database& db, int64_t id, int64_t group, std::set<int64_t>& visited) {
  db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ? AND IdCommandLinked = ?", group, id);
  if (HasMembers(db, group) || !visited.insert(group).second) return;
  // An emptied group goes, and with it its place in the groups above.
  DeleteSimpleCommand(db, group);
  LeaveEveryGroup(db, group, visited);
}

}  // namespace

void DeleteSimpleCommand(const Database& db, int64_t id) {
  db.Run("DELETE FROM Commands WHERE IdCommand = ?", id);
  db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ?", id);
  db.Run("DELETE FROM WordGroups WHERE IdCommand = ?", id);
}

void DeleteCommand(const Database& db, int64_t id) {
  Savepoint unit(db);
  std::set<int64_t> visited{id};
  DeleteSimpleCommand(db, id);
  LeaveEveryGroup(db, id, visited);
  unit.Commit();
}

void RemoveFromGroup(const Database& db, int64_t id, int64_t group) {
  Savepoint unit(db);
  std::set<int64_t> visited;
  LeaveGroup(db, id, group, visited);
  unit.Commit();
}

}  // namespace store
