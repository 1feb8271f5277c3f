// What the user does with prospects: writing an edited cell, activating
// (each row becomes an ordinary command, type 0, with its word index),
// hiding and unhiding, and deleting the rows the grid showed. Each row is
// one transaction guarded by "type = 2", so that a row another program
// changed meanwhile is left alone; a row that cannot be done is skipped and
// named in the outcome.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "prospects/core/prospect_query.h"
#include "store/cell_write.h"

namespace store {
class Database;
}

namespace prospects {

using store::CellWrite;
using store::Refusal;

// Why a command text cannot be a command's, by the store's one
// command-text rule; kNone when it can.
inline Refusal CheckCommandText(std::string_view text) { return store::CommandTextRefusal(text); }

// Writes one edited cell of a prospect. Command: blanks around the text are
// dropped; it must pass CheckCommandText and be no other command's. Shortcut:
// empty clears it (and every empty-text shortcut of the table), otherwise it
// is stored upper case when it passes the shortcut rule and no other
// command holds it. Referent To: as typed (empty: none). Times captured: a
// whole 32-bit number, 0 or more. Id: never.
CellWrite WriteProspectCell(const store::Database& db, int32_t id, int column, std::string_view typed);

struct RowProblem {
  int32_t id = 0;
  std::string text;  // the command text, when the row was still there
  Refusal refusal = Refusal::kNone;
  std::string detail;  // the shortcut concerned, or the store's message
};

struct Outcome {
  std::vector<int32_t> done;  // in the order given
  std::vector<RowProblem> problems;
};

enum class Activation {
  kActivate,                 // with the word index
  kActivateAndParametrize,   // without: Kernel's editor indexes it when the user registers it
};

// Each row: type 0, interval 0, its shortcut checked again and stored upper
// case (an empty one cleared), its text as CheckCommandText stores it, and,
// for kActivate, its word index. A text that CheckCommandText refuses, or
// that another command has, is not activated: activation never makes a
// duplicate text.
Outcome ActivateProspects(const store::Database& db, const std::vector<int32_t>& ids, Activation how);

// Each row that is still a prospect becomes a hidden one (type 3).
Outcome HideProspects(const store::Database& db, const std::vector<int32_t>& ids);

// Every hidden prospect is shown again; how many.
int UnhideProspects(const store::Database& db);
bool AnyShownProspect(const store::Database& db);

// Deletes these rows where they are still prospects (type 2), all at once;
// how many went.
int DeleteShownProspects(const store::Database& db, const std::vector<int32_t>& ids);

// One line of the report after an action, naming the row and what to do.
std::string DescribeProblem(const RowProblem& problem);
// The report of all problems; empty when there is none.
std::string DescribeProblems(const std::vector<RowProblem>& problems, std::string_view heading);

// The grid's cells of a row, in column order (its texts moved into them).
std::vector<std::string> CellsOf(ProspectRow row);

}  // namespace prospects
