#include "prospects/core/prospect_query.h"

#include "store/like_pattern.h"

#include <limits>

#include "store/database.h"

namespace prospects {

namespace {

constexpr const char* kSelect =
    "SELECT IdCommand, userCommand, shortcut, mainObject, interval FROM Commands WHERE type = 2";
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
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) continue;
    rows.push_back({static_cast<int32_t>(id), s.Text(1), s.OptText(2), s.OptText(3), s.OptInt64(4)});
  }
  return rows;
}

}  // namespace prospects
