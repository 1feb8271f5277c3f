#include "store/command_rules.h"

#include <sqlite3.h>

#include <optional>
#include <set>
#include <string_view>

#include "common/text_rules.h"
#include "store/database.h"

namespace store {

namespace {

using Row = RemovedRows::Row;

// Every column of the rows that a delete of `table` with `where` is about to
// remove, with their row ids. The table and column names are the schema's.
template <typename... A>
void Capture(const Database& db, RemovedRows* into, std::vector<Row> RemovedRows::*rows, std::string_view table,
             std::string_view where, const A&... values) {
  if (!into) return;
  auto s = db.Prepare("SELECT rowid, * FROM " + std::string(table) + " WHERE " + std::string(where) + " ORDER BY rowid");
  s.Bind(values...);
  while (s.Step()) {
    Row row;
    row.rowid = s.Int64(0);
    for (int c = 1; c < s.ColumnCount(); ++c) {
      row.columns.push_back(s.ColumnName(c));
      switch (sqlite3_column_type(s.handle(), c)) {
        case SQLITE_NULL:
          row.values.emplace_back(std::monostate{});
          break;
        case SQLITE_INTEGER:
          row.values.emplace_back(s.Int64(c));
          break;
        case SQLITE_FLOAT:
          row.values.emplace_back(s.Double(c));
          break;
        default:
          row.values.emplace_back(s.Text(c));
          break;
      }
    }
    (into->*rows).push_back(std::move(row));
  }
}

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
void LeaveGroup(const Database& db, int64_t id, int64_t group, std::set<int64_t>& visited, RemovedRows* removed);

void LeaveEveryGroup(const Database& db, int64_t id, std::set<int64_t>& visited, RemovedRows* removed) {
  std::set<int64_t> groups;
  auto heads = db.Prepare("SELECT DISTINCT IdCommandHead FROM CommandGroups WHERE IdCommandLinked = ?");
  heads.Bind(id);
  while (heads.Step()) groups.insert(heads.Int64(0));
  for (int64_t g : groups) LeaveGroup(db, id, g, visited, removed);
}

void LeaveGroup(const Database& db, int64_t id, int64_t group, std::set<int64_t>& visited, RemovedRows* removed) {
  Capture(db, removed, &RemovedRows::links, "CommandGroups", "IdCommandHead = ? AND IdCommandLinked = ?", group, id);
  db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ? AND IdCommandLinked = ?", group, id);
  if (HasMembers(db, group) || !visited.insert(group).second) return;
  // An emptied group goes, and with it its place in the groups above.
  DeleteSimpleCommand(db, group, removed);
  LeaveEveryGroup(db, group, visited, removed);
}

const RemovedRows::Value* ValueOf(const Row& row, std::string_view column) {
  for (size_t i = 0; i < row.columns.size(); ++i)
    if (common::EqualsIgnoringCase(row.columns[i], column)) return &row.values[i];
  return nullptr;
}

std::string TextOf(const Row& row, std::string_view column) {
  const RemovedRows::Value* v = ValueOf(row, column);
  return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

std::optional<int64_t> IntOf(const Row& row, std::string_view column) {
  const RemovedRows::Value* v = ValueOf(row, column);
  if (v && std::holds_alternative<int64_t>(*v)) return std::get<int64_t>(*v);
  return std::nullopt;
}

// Inserts a row as it was. `withRowid` also gives it its old row id (for
// tables whose row ids are not a column of their own).
void Insert(const Database& db, std::string_view table, const Row& row, bool withRowid) {
  std::string names, marks;
  for (const std::string& c : row.columns) {
    names.append(names.empty() ? "" : ", ").append("\"").append(c).append("\"");
    marks.append(marks.empty() ? "?" : ", ?");
  }
  if (withRowid) names.insert(0, "rowid, "), marks.insert(0, "?, ");
  auto s = db.Prepare("INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")");
  int i = 0;
  if (withRowid) s.BindAt(++i, row.rowid);
  for (const RemovedRows::Value& v : row.values) {
    ++i;
    if (const auto* n = std::get_if<int64_t>(&v)) s.BindAt(i, *n);
    else if (const auto* d = std::get_if<double>(&v)) s.BindAt(i, *d);
    else if (const auto* t = std::get_if<std::string>(&v)) s.BindAt(i, *t);
    else s.BindAt(i, null);
  }
  s.Run();
}

// A membership or word position goes back under its old row id when that is
// free, so that a group's members run in their old order again.
void InsertKeepingOrder(const Database& db, std::string_view table, const Row& row) {
  const bool free =
      !db.QueryInt("SELECT 1 FROM " + std::string(table) + " WHERE rowid = ?", row.rowid).has_value();
  Insert(db, table, row, free);
}

RestoreOutcome Refused(RestoreStatus status, const std::string& text, std::string_view why) {
  return RestoreOutcome{status, "The command '" + text + "' cannot be put back: " + std::string(why)};
}

}  // namespace

std::optional<int64_t> RemovedRows::FirstCommandId() const {
  return commands.empty() ? std::nullopt : IntOf(commands.front(), "IdCommand");
}

void RemovedRows::Append(RemovedRows&& later) {
  for (auto [mine, theirs] : {std::pair{&commands, &later.commands}, std::pair{&links, &later.links},
                              std::pair{&positions, &later.positions}})
    for (Row& r : *theirs) mine->push_back(std::move(r));
  later = {};
}

void DeleteSimpleCommand(const Database& db, int64_t id, RemovedRows* removed) {
  Capture(db, removed, &RemovedRows::commands, "Commands", "IdCommand = ?", id);
  Capture(db, removed, &RemovedRows::links, "CommandGroups", "IdCommandHead = ?", id);
  Capture(db, removed, &RemovedRows::positions, "WordGroups", "IdCommand = ?", id);
  db.Run("DELETE FROM Commands WHERE IdCommand = ?", id);
  db.Run("DELETE FROM CommandGroups WHERE IdCommandHead = ?", id);
  db.Run("DELETE FROM WordGroups WHERE IdCommand = ?", id);
}

RemovedRows DeleteCommand(const Database& db, int64_t id) {
  RemovedRows removed;
  Savepoint unit(db);
  std::set<int64_t> visited{id};
  DeleteSimpleCommand(db, id, &removed);
  LeaveEveryGroup(db, id, visited, &removed);
  unit.Commit();
  return removed;
}

RemovedRows RemoveFromGroup(const Database& db, int64_t id, int64_t group) {
  RemovedRows removed;
  Savepoint unit(db);
  std::set<int64_t> visited;
  LeaveGroup(db, id, group, visited, &removed);
  unit.Commit();
  return removed;
}

RestoreOutcome RestoreRemoved(const Database& db, const RemovedRows& removed) {
  if (removed.empty()) return RestoreOutcome{RestoreStatus::kNothing, "There is no deletion to undo."};
  Savepoint unit(db);
  // Another program may have used a text or a shortcut since: then nothing
  // is put back, so that no command is doubled.
  for (const Row& c : removed.commands) {
    const std::string text = TextOf(c, "userCommand"), shortcut = TextOf(c, "shortcut");
    const std::optional<int64_t> id = IntOf(c, "IdCommand");
    if (id && db.QueryInt("SELECT 1 FROM Commands WHERE IdCommand = ?", *id))
      return Refused(RestoreStatus::kIdTaken, text, "it is in the store again.");
    if (db.QueryInt("SELECT 1 FROM Commands WHERE userCommand = ?", text))
      return Refused(RestoreStatus::kTextTaken, text, "another command has its text now.");
    if (!shortcut.empty() && db.QueryInt("SELECT 1 FROM Commands WHERE shortcut = ?", shortcut))
      return Refused(RestoreStatus::kShortcutTaken, text,
                     "another command has its shortcut <Ctrl-Shift " + shortcut + "> now.");
  }
  for (const Row& c : removed.commands) Insert(db, "Commands", c, false);
  for (const Row& p : removed.positions) InsertKeepingOrder(db, "WordGroups", p);
  for (const Row& l : removed.links) {
    const std::optional<int64_t> head = IntOf(l, "IdCommandHead"), member = IntOf(l, "IdCommandLinked");
    if (!head || !member || !db.QueryInt("SELECT 1 FROM Commands WHERE IdCommand = ?", *head) ||
        db.QueryInt("SELECT 1 FROM CommandGroups WHERE IdCommandHead = ? AND IdCommandLinked = ?", *head, *member))
      continue;
    InsertKeepingOrder(db, "CommandGroups", l);
  }
  unit.Commit();
  return RestoreOutcome{RestoreStatus::kRestored, {}};
}

}  // namespace store
