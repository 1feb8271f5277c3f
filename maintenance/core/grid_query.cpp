#include "maintenance/core/grid_query.h"

#include "store/like_pattern.h"

#include <limits>

#include "store/database.h"
#include "store/last_run.h"

namespace maintenance {

namespace {

// The type condition stands inside the join: every command is listed, and
// only simple and group commands have a last run.
constexpr const char* kFullList =
    "SELECT C.IdCommand, C.type, C.userCommand, C.shortcut, R.lastRun, substr(C.mainObject, 1, 2048) "
    "FROM Commands C LEFT JOIN LastRuns R ON C.type IN (0, 1) AND R.userCommand = C.userCommand";
constexpr const char* kFullListCounting =
    "SELECT C.IdCommand, C.type, C.userCommand, C.shortcut, NULL, substr(C.mainObject, 1, 2048) FROM Commands C";
constexpr const char* kFiltered =
    "SELECT C.IdCommand, C.type, C.userCommand, C.shortcut, NULL, substr(C.mainObject, 1, 2048) "
    "FROM Commands C WHERE C.type IN (0, 1)";
constexpr const char* kCommandLike = " AND C.userCommand LIKE ? ESCAPE '\\'";
constexpr const char* kShortcutLike = " AND C.shortcut LIKE ? ESCAPE '\\'";
constexpr const char* kKeys[kColumnCount] = {"C.userCommand", "C.shortcut", "R.lastRun",
                                             "substr(C.mainObject, 1, 2048) COLLATE NOCASE"};

}  // namespace

void GridQuery::SetCommandFilter(std::string_view text) {
  commandFilter_.assign(text);
  kind_ = shortcutFilter_.empty() ? Kind::kCommandFilter : Kind::kBothFilters;
  sortColumn_.reset();
  order_ = Order::kNone;
}

void GridQuery::SetShortcutFilter(std::string_view text) {
  shortcutFilter_.assign(text);
  kind_ = commandFilter_.empty() ? Kind::kShortcutFilter : Kind::kBothFilters;
  sortColumn_.reset();
  order_ = Order::kNone;
}

GridQuery::Kind GridQuery::FilteredKind() const {
  if (!commandFilter_.empty() && !shortcutFilter_.empty()) return Kind::kBothFilters;
  if (!commandFilter_.empty()) return Kind::kCommandFilter;
  if (!shortcutFilter_.empty()) return Kind::kShortcutFilter;
  return Kind::kFullList;
}

bool GridQuery::ClickHeader(int column) {
  if (column < 0 || column >= kColumnCount) return false;
  bool& toggle = toggles_[static_cast<size_t>(column)];
  toggle = !toggle;
  const Kind kind = FilteredKind();
  if (column == kLastExecutionColumn && kind != Kind::kFullList) return false;
  kind_ = kind;
  sortColumn_ = column;
  order_ = toggle ? Order::kAscending : Order::kDescending;
  return true;
}

std::string GridQuery::Sql(bool withLastRuns) const {
  std::string sql;
  const bool counting = kind_ == Kind::kFullList && !withLastRuns;
  if (kind_ == Kind::kFullList) {
    sql = withLastRuns ? kFullList : kFullListCounting;
  } else {
    sql = kFiltered;
    if (kind_ == Kind::kCommandFilter || kind_ == Kind::kBothFilters) sql += kCommandLike;
    if (kind_ == Kind::kShortcutFilter || kind_ == Kind::kBothFilters) sql += kShortcutLike;
  }
  sql += " ORDER BY ";
  if (sortColumn_ && !(counting && *sortColumn_ == kLastExecutionColumn)) {
    sql += kKeys[*sortColumn_];
    if (order_ == Order::kAscending) sql += " ASC";
    if (order_ == Order::kDescending) sql += " DESC";
    sql += ", ";
  }
  // Rows of equal keys keep one order from one reload to the next.
  sql += "C.IdCommand";
  return sql;
}

std::vector<CommandRow> GridQuery::Run(const store::Database& db) const {
  const bool counting = kind_ == Kind::kFullList && !store::HasLastRuns(db);
  auto s = db.Prepare(Sql(!counting));
  int next = 0;
  if (kind_ == Kind::kCommandFilter || kind_ == Kind::kBothFilters) s.BindAt(++next, store::ContainsPattern(commandFilter_));
  if (kind_ == Kind::kShortcutFilter || kind_ == Kind::kBothFilters) s.BindAt(++next, store::ContainsPattern(shortcutFilter_));
  std::vector<CommandRow> rows;
  while (s.Step()) {
    const int64_t id = s.Int64(0);
    // Ids are carried as 32-bit values; a row beyond them cannot be named.
    if (id < 1 || id > std::numeric_limits<int32_t>::max()) continue;
    CommandRow& row =
        rows.emplace_back(CommandRow{static_cast<int32_t>(id), s.Int(1), s.Text(2), s.OptText(3), s.OptText(4), s.OptText(5)});
    row.lastRunCounting = counting && (row.type == 0 || row.type == 1);
  }
  return rows;
}

}  // namespace maintenance
