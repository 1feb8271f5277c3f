#include "prospects/core/prospect_query.h"

#include "store/like_pattern.h"

#include <limits>
#include <unordered_map>

#include "store/database.h"

namespace prospects {

namespace {

// Every prospect is read, in the table's own order: no index walk that
// would visit the rows' pages out of order.
constexpr const char* kSelect =
    "SELECT IdCommand, userCommand, shortcut, mainObject, interval FROM Commands NOT INDEXED WHERE type = 2";
constexpr const char* kStartOrder =
    "SELECT IdCommand, interval FROM Commands INDEXED BY ProspectsByTimes WHERE type = 2 "
    "ORDER BY interval DESC, IdCommand";
constexpr const char* kTexts = "SELECT userCommand, shortcut, mainObject FROM Commands WHERE IdCommand = ? AND type = 2";

bool Storable(int64_t id) { return id >= 1 && id <= std::numeric_limits<int32_t>::max(); }

// One read snapshot for the statements inside it.
class Snapshot {
 public:
  explicit Snapshot(const store::Database& db) : db_(db), own_(!db.InTransaction()) {
    if (own_) db_.Exec("BEGIN");
  }
  ~Snapshot() {
    if (!own_) return;
    try {
      db_.Exec("COMMIT");
    } catch (...) {
    }
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

 private:
  const store::Database& db_;
  bool own_;
};
constexpr const char* kFilter = " AND userCommand LIKE ? ESCAPE '\\'";
// The sort key of each column; 0 is the start order.
constexpr const char* kKeys[kColumnCount] = {"interval", "userCommand", "shortcut", "mainObject", "interval"};

}  // namespace

void ProspectQuery::SetFilter(std::string_view text) {
  filter_.assign(text);
  sortColumn_ = 0;
}

bool ProspectQuery::ClickHeader(int column) {
  if (column < kCommandColumn || column >= kColumnCount) return false;
  auto& toggle = toggles_[static_cast<size_t>(column)];
  toggle = !toggle;
  sortColumn_ = column;
  return true;
}

std::string ProspectQuery::Sql() const {
  std::string sql(kSelect);
  if (!filter_.empty()) sql += kFilter;
  sql += " ORDER BY ";
  sql += kKeys[sortColumn_];
  sql += sortColumn_ == 0 ? " DESC" : (ascending() ? " ASC" : " DESC");
  // Rows of equal keys keep one order from one reload to the next.
  sql += ", IdCommand";
  return sql;
}

std::vector<ProspectRow> ProspectQuery::Run(const store::Database& db) const {
  auto s = db.Prepare(Sql());
  if (!filter_.empty()) s.Bind(store::ContainsPattern(filter_));
  std::vector<ProspectRow> rows;
  while (s.Step()) {
    const int64_t id = s.Int64(0);
    // Ids are carried as 32-bit values; a row beyond them cannot be named.
    if (!Storable(id)) continue;
    rows.push_back({static_cast<int32_t>(id), s.Text(1), s.OptText(2), s.OptText(3), s.OptInt64(4)});
  }
  return rows;
}

std::vector<ProspectRow> ProspectQuery::Run(const store::Database& db, size_t textRows, const Early& early) const {
  if (!startOrder()) return Run(db);
  const Snapshot snapshot(db);
  std::vector<ProspectRow> rows;
  {
    auto order = db.Prepare(kStartOrder);
    while (order.Step()) {
      const int64_t id = order.Int64(0);
      if (!Storable(id)) continue;
      ProspectRow& row = rows.emplace_back();
      row.id = static_cast<int32_t>(id);
      row.timesCaptured = order.OptInt64(1);
      row.textsRead = false;
    }
  }
  auto texts = db.Prepare(kTexts);
  for (size_t i = 0; i < rows.size() && i < textRows; ++i) {
    texts.Reset();
    texts.Bind(static_cast<int64_t>(rows[i].id));
    if (!texts.Step()) continue;
    rows[i].command = texts.Text(0);
    rows[i].shortcut = texts.OptText(1);
    rows[i].referentTo = texts.OptText(2);
    rows[i].textsRead = true;
  }
  if (early) early(rows);

  std::unordered_map<int32_t, size_t> place;
  place.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) place.emplace(rows[i].id, i);
  auto all = db.Prepare(kSelect);
  while (all.Step()) {
    const auto it = place.find(static_cast<int32_t>(all.Int64(0)));
    if (!Storable(all.Int64(0)) || it == place.end()) continue;
    ProspectRow& row = rows[it->second];
    if (row.textsRead) continue;
    row.command = all.Text(1);
    row.shortcut = all.OptText(2);
    row.referentTo = all.OptText(3);
    row.textsRead = true;
  }
  return rows;
}

}  // namespace prospects
