#include "prospects/core/prospect_actions.h"

#include <limits>
#include <optional>
#include <utility>

#include "common/shortcut_text.h"
#include "common/text_rules.h"
#include "store/command_text.h"
#include "store/database.h"
#include "store/word_index.h"

namespace prospects {

namespace {

constexpr int kSqliteConstraint = 19;

bool IsConstraint(const store::Error& e) { return (e.code() & 0xff) == kSqliteConstraint; }

// Another row (of any type) with this text: the word index and every lookup
// by text would find one for the other.
bool TextTaken(const store::Database& db, std::string_view text, int32_t id) {
  return db.QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = ? AND IdCommand <> ? LIMIT 1", text,
                     static_cast<int64_t>(id))
      .has_value();
}

std::optional<int32_t> ParseCount(std::string_view text) {
  text = common::TrimBlanks(text);
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string TextOf(const store::Database& db, int32_t id) {
  return db.QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", static_cast<int64_t>(id)).value_or("");
}

CellWrite Refused(Refusal r, std::string detail = {}) { return {r, {}, std::move(detail)}; }

// Runs one guarded update of a prospect's cell; kGone when no row
// was a prospect any more.
template <typename V>
CellWrite Update(const store::Database& db, const char* sql, const V& value, int32_t id, std::string stored) {
  if (db.Run(sql, value, static_cast<int64_t>(id)) == 0) return Refused(Refusal::kGone);
  return {Refusal::kNone, std::move(stored), {}};
}

// One row's activation, inside its transaction.
Refusal ActivateRow(const store::Database& db, int32_t id, Activation how, RowProblem& problem) {
  auto row = db.Prepare("SELECT userCommand, shortcut FROM Commands WHERE IdCommand = ? AND type = 2");
  row.Bind(static_cast<int64_t>(id));
  if (!row.Step()) return Refusal::kGone;
  problem.text = row.Text(0);
  const std::optional<std::string> shortcut = row.OptText(1);
  row.Reset();

  if (Refusal r = CheckCommandText(problem.text); r != Refusal::kNone) return r;
  // The command keeps the text as the rule stores it (blanks around it dropped).
  const std::string text = store::CheckCommandText(problem.text).text;
  if (TextTaken(db, text, id)) return Refusal::kTextTaken;
  if (text != problem.text) {
    db.Run("UPDATE Commands SET userCommand = ? WHERE IdCommand = ? AND type = 2", text, static_cast<int64_t>(id));
    problem.text = text;
  }
  std::optional<std::string> stored;
  if (shortcut && !common::TrimBlanks(*shortcut).empty()) {
    stored = common::CheckShortcutText(*shortcut);
    if (!stored) {
      problem.detail = *shortcut;
      return Refusal::kInvalidShortcut;
    }
  }
  try {
    if (stored)
      db.Run("UPDATE Commands SET type = 0, interval = 0, shortcut = ? WHERE IdCommand = ? AND type = 2", *stored,
             static_cast<int64_t>(id));
    else
      db.Run("UPDATE Commands SET type = 0, interval = 0, shortcut = NULL WHERE IdCommand = ? AND type = 2",
             static_cast<int64_t>(id));
  } catch (const store::Error& e) {
    if (!IsConstraint(e)) throw;
    problem.detail = *stored;
    return Refusal::kShortcutTaken;
  }
  if (how == Activation::kActivate) store::IndexCommandWords(db, static_cast<int64_t>(id));
  return Refusal::kNone;
}

}  // namespace

CellWrite WriteProspectCell(const store::Database& db, int32_t id, int column, std::string_view typed) {
  try {
    switch (column) {
      case kCommandColumn: {
        const std::string text(common::TrimBlanks(typed));
        if (Refusal r = CheckCommandText(text); r != Refusal::kNone) return Refused(r);
        if (TextTaken(db, text, id)) return Refused(Refusal::kTextTaken);
        return Update(db, "UPDATE Commands SET userCommand = ? WHERE IdCommand = ? AND type = 2", text, id, text);
      }
      case kShortcutColumn: {
        if (common::TrimBlanks(typed).empty()) {
          CellWrite w = Update(db, "UPDATE Commands SET shortcut = ? WHERE IdCommand = ? AND type = 2", store::null,
                               id, "");
          // No row keeps an empty text as its shortcut.
          if (w.written()) db.Run("UPDATE Commands SET Shortcut = Null WHERE Shortcut = ''");
          return w;
        }
        const std::optional<std::string> stored = common::CheckShortcutText(typed);
        if (!stored) return Refused(Refusal::kInvalidShortcut);
        try {
          return Update(db, "UPDATE Commands SET shortcut = ? WHERE IdCommand = ? AND type = 2", *stored, id, *stored);
        } catch (const store::Error& e) {
          if (IsConstraint(e)) return Refused(Refusal::kShortcutTaken);
          throw;
        }
      }
      case kReferentToColumn: {
        const std::string text(typed);
        if (text.empty())
          return Update(db, "UPDATE Commands SET mainObject = ? WHERE IdCommand = ? AND type = 2", store::null, id, "");
        return Update(db, "UPDATE Commands SET mainObject = ? WHERE IdCommand = ? AND type = 2", text, id, text);
      }
      case kTimesCapturedColumn: {
        const std::optional<int32_t> count = ParseCount(typed);
        if (!count) return Refused(Refusal::kInvalidNumber);
        return Update(db, "UPDATE Commands SET interval = ? WHERE IdCommand = ? AND type = 2",
                      static_cast<int64_t>(*count), id, std::to_string(*count));
      }
      default:
        return Refused(Refusal::kReadOnly);
    }
  } catch (const store::Error& e) {
    return Refused(Refusal::kStoreFailed, e.what());
  }
}

Outcome ActivateProspects(const store::Database& db, const std::vector<int32_t>& ids, Activation how) {
  Outcome out;
  for (int32_t id : ids) {
    RowProblem problem{id, {}, Refusal::kNone, {}};
    try {
      store::Transaction tx(db);
      problem.refusal = ActivateRow(db, id, how, problem);
      if (problem.refusal == Refusal::kNone) tx.Commit();
    } catch (const store::Error& e) {
      problem.refusal = Refusal::kStoreFailed;
      problem.detail = e.what();
    }
    if (problem.refusal == Refusal::kNone) {
      out.done.push_back(id);
      continue;
    }
    if (problem.text.empty() && problem.refusal != Refusal::kEmptyText) {
      try {
        problem.text = TextOf(db, id);
      } catch (const store::Error&) {
      }
    }
    out.problems.push_back(std::move(problem));
  }
  return out;
}

Outcome HideProspects(const store::Database& db, const std::vector<int32_t>& ids) {
  Outcome out;
  for (int32_t id : ids) {
    try {
      if (db.Run("UPDATE Commands SET type = 3 WHERE IdCommand = ? AND type = 2", static_cast<int64_t>(id)) == 1) {
        out.done.push_back(id);
        continue;
      }
      out.problems.push_back({id, TextOf(db, id), Refusal::kGone, {}});
    } catch (const store::Error& e) {
      out.problems.push_back({id, {}, Refusal::kStoreFailed, e.what()});
    }
  }
  return out;
}

int UnhideProspects(const store::Database& db) { return db.Run("UPDATE Commands SET type = 2 WHERE type = 3"); }

bool AnyShownProspect(const store::Database& db) {
  return db.QueryInt("SELECT IdCommand FROM Commands WHERE type = 2 LIMIT 1").has_value();
}

int DeleteShownProspects(const store::Database& db, const std::vector<int32_t>& ids) {
  store::Transaction tx(db);
  auto remove = db.Prepare("DELETE FROM Commands WHERE IdCommand = ? AND type = 2");
  int deleted = 0;
  for (int32_t id : ids) {
    remove.Reset();
    deleted += remove.Bind(static_cast<int64_t>(id)).Run();
  }
  tx.Commit();
  return deleted;
}

std::string DescribeProblem(const RowProblem& p) {
  std::string line;
  if (p.text.empty()) line.append("Prospect ").append(std::to_string(p.id));
  else line.append("\"").append(p.text).append("\"");
  line += ": ";
  switch (p.refusal) {
    case Refusal::kGone:
      line += "it is no longer a prospect (another program changed or removed it).";
      break;
    case Refusal::kEmptyText:
      line += "its command text is empty; give it a name and try again.";
      break;
    case Refusal::kDoubledBlank:
      line += "its command text has two blanks in a row; rename it and try again.";
      break;
    case Refusal::kApostrophe:
      line += "its command text has an apostrophe; rename it and try again.";
      break;
    case Refusal::kTooLong:
      line += "its command text has more than 255 characters; shorten it and try again.";
      break;
    case Refusal::kTextTaken:
      line += "another command already has this text; rename the prospect and try again.";
      break;
    case Refusal::kInvalidShortcut:
      line += "its shortcut \"" + p.detail + "\" is not 1 to 15 letters and digits; change it and try again.";
      break;
    case Refusal::kShortcutTaken:
      line += "its shortcut \"" + p.detail + "\" is already used by another command; change it and try again.";
      break;
    case Refusal::kStoreFailed:
      line += "the store refused the change: " + p.detail;
      break;
    case Refusal::kNone:
    case Refusal::kReadOnly:
    case Refusal::kInvalidNumber:
      line += "it could not be changed.";
      break;
  }
  return line;
}

std::string DescribeProblems(const std::vector<RowProblem>& problems, std::string_view heading) {
  if (problems.empty()) return {};
  std::string text(heading);
  text += "\n";
  for (const RowProblem& p : problems) {
    text += '\n';
    text += DescribeProblem(p);
  }
  return text;
}

std::vector<std::string> CellsOf(ProspectRow row) {
  std::vector<std::string> cells;
  cells.reserve(kColumnCount);
  cells.push_back(std::to_string(row.id));
  cells.push_back(std::move(row.command));
  cells.push_back(row.shortcut ? std::move(*row.shortcut) : std::string());
  cells.push_back(row.referentTo ? std::move(*row.referentTo) : std::string());
  cells.push_back(row.timesCaptured ? std::to_string(*row.timesCaptured) : std::string());
  return cells;
}

}  // namespace prospects
