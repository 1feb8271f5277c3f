// The grid's query: the prospects (type 2), busiest first, or those whose
// command text contains the filter, or ordered by a header's column. The
// filter is bound as a LIKE pattern; the order comes from a fixed list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {
class Database;
}

namespace prospects {

// The grid's columns, in order.
enum Column : int {
  kIdColumn = 0,
  kCommandColumn = 1,
  kShortcutColumn = 2,
  kReferentToColumn = 3,
  kTimesCapturedColumn = 4,
};
inline constexpr int kColumnCount = 5;

struct ProspectRow {
  int32_t id = 0;
  std::string command;
  std::optional<std::string> shortcut;
  std::optional<std::string> referentTo;
  std::optional<int64_t> timesCaptured;
  // False in an early answer, for a row whose texts (command, shortcut,
  // referent) are not read yet.
  bool textsRead = true;
};

class ProspectQuery {
 public:
  // A new filter text (empty: none). The order goes back to busiest first;
  // the header toggles keep their values.
  void SetFilter(std::string_view text);
  const std::string& filter() const noexcept { return filter_; }

  // A click on the header of a column: columns 1 to 4 flip their toggle and
  // order by it (ascending when the toggle is now on); column 0 does
  // nothing. True when the order changed.
  bool ClickHeader(int column);
  // The column the rows are ordered by, 0 for busiest first.
  int sortColumn() const noexcept { return sortColumn_; }
  bool ascending() const noexcept { return sortColumn_ > 0 && toggles_[static_cast<size_t>(sortColumn_)]; }

  // No filter and busiest first: the order the prospects' index keeps.
  bool startOrder() const noexcept { return filter_.empty() && sortColumn_ == 0; }

  // The statement, with one parameter when there is a filter.
  std::string Sql() const;
  std::vector<ProspectRow> Run(const store::Database& db) const;

  // The same rows. In the start order, from one snapshot of the store, it
  // first hands `early` every row in its place with its id and times
  // captured (read from the prospects' index alone) and the texts of the
  // first `textRows` rows; then it reads the texts of the others.
  using Early = std::function<void(const std::vector<ProspectRow>&)>;
  std::vector<ProspectRow> Run(const store::Database& db, size_t textRows, const Early& early) const;

 private:
  std::string filter_;
  std::array<bool, kColumnCount> toggles_{};
  int sortColumn_ = 0;
};

}  // namespace prospects
