// The batch editor's rows and its cell writes: the chosen commands, in the
// order they were given or as a header click orders them, and each edited
// cell checked and written at once in its own transaction (a new command
// text with its word index), so that two cells changed in one row are both
// checked and both written.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/cell_write.h"

namespace store {
class Database;
}

namespace maintenance {

enum BatchColumn : int {
  kBatchCommandColumn = 0,
  kBatchShortcutColumn = 1,
  kBatchReferenceColumn = 2,
};
inline constexpr int kBatchColumnCount = 3;

struct BatchRow {
  int32_t id = 0;
  std::string command;
  std::optional<std::string> shortcut;
  std::optional<std::string> reference;  // mainObject
};

class BatchQuery {
 public:
  // Repeated ids count once; the rows come in this order until a header click.
  explicit BatchQuery(std::vector<int32_t> ids);
  const std::vector<int32_t>& ids() const noexcept { return ids_; }

  // Flips the column's toggle and orders by it: ascending when the toggle
  // is now on. False for a column that is not one of the three.
  bool ClickHeader(int column);
  std::optional<int> sortColumn() const noexcept { return sortColumn_; }
  bool ascending() const;

  // The statement; the ids are bound as one parameter.
  std::string Sql() const;
  std::vector<BatchRow> Run(const store::Database& db) const;

 private:
  std::vector<int32_t> ids_;
  std::optional<int> sortColumn_;
  std::array<bool, kBatchColumnCount> toggles_{};
};

using store::CellWrite;
using store::Refusal;

// Why a text cannot be a command's, by the store's one command-text rule;
// kNone when it can.
inline Refusal CheckCommandText(std::string_view text) { return store::CommandTextRefusal(text); }

// Writes one edited cell of command `id`, in one transaction.
// Command: blanks around the text are dropped; refused as CheckCommandText
// says or when another command has it; written with its word index.
// Shortcut: empty clears it (NULL, and so for every command whose shortcut
// is the empty text); otherwise stored upper case when it passes the
// shortcut rule and no other command holds it. Reference To: as typed,
// empty for none.
CellWrite WriteBatchCell(const store::Database& db, int32_t id, int column, std::string_view typed);

// The cells of a row, in column order.
std::vector<std::string> CellsOf(const BatchRow& row);

}  // namespace maintenance
