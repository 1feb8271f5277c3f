// The grid's query: every command with its shortcut, its last run and what
// it refers to, or the simple and group commands whose text or shortcut
// contains the typed filters; ordered as the header clicks ask. Filters are
// bound as LIKE patterns; the orders come from a fixed list. The last run
// is a look-up in the Log's summary (store/last_run.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Database;
}

namespace maintenance {

// The grid's data columns, in order.
enum Column : int {
  kCommandColumn = 0,
  kShortcutColumn = 1,
  kLastExecutionColumn = 2,
  kReferentToColumn = 3,
};
inline constexpr int kColumnCount = 4;

// Referent To shows at most this many characters of a path.
inline constexpr int kReferentLength = 2048;

struct CommandRow {
  int32_t id = 0;
  int type = 0;
  std::string command;
  std::optional<std::string> shortcut;
  std::optional<std::string> lastRun;  // the store's form, "YYYY-MM-DD HH:MM:SS"
  std::optional<std::string> referentTo;
  // The full list on a store whose Log's summary is still being built: the
  // last run is not known yet (and lastRun is empty).
  bool lastRunCounting = false;
};

// What the Last Execution cell shows while the summary is being built.
inline constexpr const char* kCountingText = "last runs: counting\xE2\x80\xA6";

class GridQuery {
 public:
  enum class Kind {
    kFullList,        // every command of every type, with its last run
    kCommandFilter,   // simple and group commands whose text matches
    kShortcutFilter,  // ... whose shortcut matches (no shortcut never does)
    kBothFilters,
  };
  enum class Order { kNone, kAscending, kDescending };

  // The start: the full list by last run, oldest first (never run before).
  GridQuery() = default;

  // A change of the command box: both filters when the shortcut box holds
  // text, else the command filter alone, also with an empty text (then
  // every simple and group command). The list is no longer sorted.
  void SetCommandFilter(std::string_view text);
  // A change of the shortcut box, the other way round.
  void SetShortcutFilter(std::string_view text);

  // A click on the header of a column: its toggle flips, and the list
  // becomes the filtered one when a box holds text, else the full list,
  // ordered by that column (ascending when the toggle is now on). Last
  // Execution while a box holds text only flips its toggle: a filtered list
  // has no last run. True when the rows must be read again.
  bool ClickHeader(int column);

  Kind kind() const noexcept { return kind_; }
  // The column the rows are ordered by, if any.
  std::optional<int> sortColumn() const noexcept { return sortColumn_; }
  bool ascending() const noexcept { return order_ != Order::kDescending; }
  bool toggle(int column) const { return toggles_.at(static_cast<size_t>(column)); }
  const std::string& commandFilter() const noexcept { return commandFilter_; }
  const std::string& shortcutFilter() const noexcept { return shortcutFilter_; }

  // The statement, with one parameter per filter in use. Without the Log's
  // summary the full list reads no last run, and orders as if none ran.
  std::string Sql(bool withLastRuns = true) const;
  // The rows; on a store without the whole summary (store::HasLastRuns),
  // the full list's simple and group commands come with lastRunCounting.
  std::vector<CommandRow> Run(const store::Database& db) const;

 private:
  Kind FilteredKind() const;
  std::string commandFilter_;
  std::string shortcutFilter_;
  Kind kind_ = Kind::kFullList;
  std::optional<int> sortColumn_ = kLastExecutionColumn;
  Order order_ = Order::kNone;
  std::array<bool, kColumnCount> toggles_{};
};

}  // namespace maintenance
