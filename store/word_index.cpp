#include "store/word_index.h"

#include "store/database.h"

namespace store {

std::vector<std::string> SplitCommandWords(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) {
      words.emplace_back(text.substr(start));
      return words;
    }
    words.emplace_back(text.substr(start, blank - start));
    start = blank + 1;
  }
}

namespace {

// All of a command's positions change at once: no other program ever reads
// a half-indexed command, and a failure part-way leaves the old positions
// (and no new word) in place. Runs inside the caller's savepoint.
void Rebuild(const Database& db, int64_t id, std::string_view text) {
  db.Run("DELETE FROM WordGroups WHERE IdCommand = ?", id);

  const auto words = SplitCommandWords(text);
  std::vector<int64_t> ids;
  ids.reserve(words.size());
  auto find = db.Prepare("SELECT IdWord FROM Words WHERE word = ?");
  for (const auto& w : words) {
    find.Reset();
    find.Bind(w);
    if (find.Step()) {
      ids.push_back(find.Int64(0));
      continue;
    }
    db.Run("INSERT INTO Words (word) VALUES (?)", w);
    ids.push_back(db.LastInsertId());
  }

  // Written from the last position back to the first.
  auto insert = db.Prepare("INSERT INTO WordGroups (IdCommand, IdWord, posWord, IdNextWord) VALUES (?, ?, ?, ?)");
  for (size_t k = words.size(); k-- > 0;) {
    insert.Reset();
    insert.BindAt(1, id).BindAt(2, ids[k]).BindAt(3, static_cast<int64_t>(k + 1));
    if (k + 1 < words.size()) insert.BindAt(4, ids[k + 1]);
    else insert.BindAt(4, null);
    insert.Run();
  }
}

}  // namespace

void IndexCommandWords(const Database& db, std::string_view text) {
  Savepoint unit(db);
  auto id = db.QueryInt("SELECT IdCommand FROM Commands WHERE userCommand = ? ORDER BY IdCommand LIMIT 1", text);
  if (!id) return;
  Rebuild(db, *id, text);
  unit.Commit();
}

void IndexCommandWords(const Database& db, int64_t id) {
  Savepoint unit(db);
  auto text = db.QueryText("SELECT userCommand FROM Commands WHERE IdCommand = ?", id);
  if (!text) return;
  Rebuild(db, id, *text);
  unit.Commit();
}

}  // namespace store
