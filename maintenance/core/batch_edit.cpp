#include "maintenance/core/batch_edit.h"

#include <limits>
#include <unordered_set>

#include "common/shortcut_text.h"
#include "common/text_rules.h"
#include "store/command_text.h"
#include "store/database.h"
#include "store/word_index.h"

namespace maintenance {

namespace {

constexpr int kSqliteConstraint = 19;
constexpr const char* kKeys[kBatchColumnCount] = {"C.userCommand", "C.shortcut", "C.mainObject"};

bool IsConstraint(const store::Error& e) { return (e.code() & 0xff) == kSqliteConstraint; }

bool Exists(const store::Database& db, int32_t id) {
  return db.QueryInt("SELECT 1 FROM Commands WHERE IdCommand = ?", static_cast<int64_t>(id)).has_value();
}

CellWrite Refused(Refusal r, std::string detail = {}) { return {r, {}, std::move(detail), false}; }

CellWrite WriteCommandText(const store::Database& db, int32_t id, std::string_view typed) {
  const std::string text(common::TrimBlanks(typed));
  if (Refusal r = CheckCommandText(text); r != Refusal::kNone) return Refused(r);
  store::Transaction t(db);
  if (!Exists(db, id)) return Refused(Refusal::kGone);
  if (db.QueryInt("SELECT 1 FROM Commands WHERE userCommand = ? AND IdCommand <> ? LIMIT 1", text,
                  static_cast<int64_t>(id)))
    return Refused(Refusal::kTextTaken);
  db.Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ?", text, static_cast<int64_t>(id));
  store::IndexCommandWords(db, static_cast<int64_t>(id));
  const auto positions =
      db.QueryInt("SELECT count(*) FROM WordGroups WHERE IdCommand = ?", static_cast<int64_t>(id)).value_or(0);
  if (positions != static_cast<int64_t>(store::SplitCommandWords(text).size()))
    return Refused(Refusal::kStoreFailed, "the word index of the new text could not be written");
  t.Commit();
  return {Refusal::kNone, text, {}, true};
}

CellWrite WriteShortcut(const store::Database& db, int32_t id, std::string_view typed) {
  const std::string_view trimmed = common::TrimBlanks(typed);
  std::optional<std::string> stored;
  if (!trimmed.empty()) {
    stored = common::CheckShortcutText(trimmed);
    if (!stored) return Refused(Refusal::kInvalidShortcut);
  }
  store::Transaction t(db);
  if (!Exists(db, id)) return Refused(Refusal::kGone);
  if (!stored) {
    db.Run("UPDATE Commands SET shortcut = NULL WHERE IdCommand = ?", static_cast<int64_t>(id));
    // No shortcut is ever the empty text.
    db.Run("UPDATE Commands SET shortcut = NULL WHERE shortcut = ''");
    t.Commit();
    return {Refusal::kNone, "", {}, false};
  }
  if (db.QueryInt("SELECT 1 FROM Commands WHERE shortcut = ? AND IdCommand <> ? LIMIT 1", *stored,
                  static_cast<int64_t>(id)))
    return Refused(Refusal::kShortcutTaken);
  try {
    db.Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", *stored, static_cast<int64_t>(id));
  } catch (const store::Error& e) {
    if (IsConstraint(e)) return Refused(Refusal::kShortcutTaken);
    throw;
  }
  t.Commit();
  return {Refusal::kNone, *stored, {}, false};
}

CellWrite WriteReference(const store::Database& db, int32_t id, std::string_view typed) {
  store::Transaction t(db);
  int changed = 0;
  if (typed.empty()) changed = db.Run("UPDATE Commands SET mainObject = NULL WHERE IdCommand = ?", static_cast<int64_t>(id));
  else changed = db.Run("UPDATE Commands SET mainObject = ? WHERE IdCommand = ?", typed, static_cast<int64_t>(id));
  if (changed == 0) return Refused(Refusal::kGone);
  t.Commit();
  return {Refusal::kNone, std::string(typed), {}, false};
}

}  // namespace

BatchQuery::BatchQuery(std::vector<int32_t> ids) {
  std::unordered_set<int32_t> seen;
  for (int32_t id : ids)
    if (id > 0 && seen.insert(id).second) ids_.push_back(id);
}

bool BatchQuery::ClickHeader(int column) {
  if (column < 0 || column >= kBatchColumnCount) return false;
  bool& toggle = toggles_[static_cast<size_t>(column)];
  toggle = !toggle;
  sortColumn_ = column;
  return true;
}

bool BatchQuery::ascending() const { return sortColumn_ && toggles_[static_cast<size_t>(*sortColumn_)]; }

std::string BatchQuery::Sql() const {
  std::string sql(
      "SELECT C.IdCommand, C.userCommand, C.shortcut, C.mainObject "
      "FROM json_each(?) J JOIN Commands C ON C.IdCommand = J.value ORDER BY ");
  if (sortColumn_) {
    sql += kKeys[*sortColumn_];
    sql += ascending() ? " ASC, " : " DESC, ";
  }
  sql += "J.key";
  return sql;
}

std::vector<BatchRow> BatchQuery::Run(const store::Database& db) const {
  std::string list("[");
  for (size_t i = 0; i < ids_.size(); ++i) {
    if (i) list += ',';
    list += std::to_string(ids_[i]);
  }
  list += ']';
  auto s = db.Prepare(Sql());
  s.Bind(list);
  std::vector<BatchRow> rows;
  while (s.Step()) {
    const int64_t id = s.Int64(0);
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) continue;
    rows.push_back({static_cast<int32_t>(id), s.Text(1), s.OptText(2), s.OptText(3)});
  }
  return rows;
}

CellWrite WriteBatchCell(const store::Database& db, int32_t id, int column, std::string_view typed) {
  try {
    switch (column) {
      case kBatchCommandColumn:
        return WriteCommandText(db, id, typed);
      case kBatchShortcutColumn:
        return WriteShortcut(db, id, typed);
      case kBatchReferenceColumn:
        return WriteReference(db, id, typed);
    }
    return Refused(Refusal::kStoreFailed, "this column cannot be changed");
  } catch (const store::Error& e) {
    return Refused(Refusal::kStoreFailed, e.what());
  }
}

std::vector<std::string> CellsOf(const BatchRow& row) {
  return {row.command, row.shortcut.value_or(""), row.reference.value_or("")};
}

}  // namespace maintenance
