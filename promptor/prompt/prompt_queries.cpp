#include "promptor/prompt/prompt_queries.h"

namespace promptor::prompt {

namespace {

// Leaves a cached statement reset, so that no read stays open between
// ticks and other processes' writes are seen.
class ResetOnExit {
 public:
  explicit ResetOnExit(store::Statement& s) : s_(s) { s_.Reset(); }
  ~ResetOnExit() { s_.Reset(); }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  store::Statement& s_;
};

// Every read of an encrypted page that is not in the connection's cache
// decrypts it again. The prompt walks the same parts of the word graph at
// every change of word position, so the connection keeps up to 16 MiB of
// pages (a store of 100,000 commands is about 27 MiB).
void KeepPagesDecrypted(const store::Database& db) { db.Exec("PRAGMA cache_size = -16384"); }

std::vector<CandidateWord> ReadWords(store::Statement& s) {
  std::vector<CandidateWord> words;
  while (s.Step()) words.push_back({s.Text(0), s.Int64(1)});
  return words;
}

}  // namespace

std::string LikePrefixPattern(std::string_view prefix) {
  std::string pattern;
  pattern.reserve(prefix.size() + 1);
  for (char c : prefix) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

// Two ways to the same candidates. The walk goes through the distinct words
// of the word graph one index seek at a time and keeps a word when one
// offered command stands behind it: its cost follows the number of
// candidates, as long as the first commands behind each word begin with the
// typed text, which always holds for the second word (the typed text is the
// first word). From the third word on, most commands behind a candidate may
// begin otherwise, and each of them is read before one fits; there the
// commands that begin with the typed text, found in the index of command
// texts, are usually few, and going from them costs only their number. They
// are counted first, up to a bound, and the walk serves when there are more.
PromptQueries::PromptQueries(const store::Database& db)
    : db_(db),
      wordId_(db.Prepare("SELECT IdWord FROM Words WHERE word = ?")),
      nextWords_(db.Prepare(
          "WITH RECURSIVE next(id) AS ("
          " SELECT (SELECT min(IdNextWord) FROM WordGroups WHERE posWord = ?1 AND IdWord = ?2)"
          " UNION ALL"
          " SELECT (SELECT min(IdNextWord) FROM WordGroups WHERE posWord = ?1 AND IdWord = ?2 AND IdNextWord > next.id)"
          " FROM next WHERE next.id IS NOT NULL) "
          "SELECT w.word, w.IdWord FROM next JOIN Words w ON w.IdWord = next.id "
          "WHERE EXISTS (SELECT 1 FROM WordGroups wg JOIN Commands c ON c.IdCommand = wg.IdCommand"
          " WHERE wg.posWord = ?1 AND wg.IdWord = ?2 AND wg.IdNextWord = next.id"
          " AND c.type IN (1,0) AND c.userCommand LIKE ?3 ESCAPE '\\') "
          "ORDER BY w.word")),
      textsWithPrefix_(db.Prepare("SELECT count(*) FROM (SELECT 1 FROM Commands"
                                  " WHERE userCommand LIKE ?1 ESCAPE '\\' LIMIT ?2)")),
      // The commands drive the join (CROSS JOIN), through the index of
      // their texts (the type is no index term).
      nextWordsOfTexts_(db.Prepare(
          "SELECT w.word, w.IdWord FROM Words w WHERE w.IdWord IN ("
          " SELECT wg.IdNextWord FROM Commands c CROSS JOIN WordGroups wg"
          " WHERE c.userCommand LIKE ?3 ESCAPE '\\' AND +c.type IN (1,0)"
          " AND wg.IdCommand = c.IdCommand AND wg.posWord = ?1 AND wg.IdWord = ?2) "
          "ORDER BY w.word")),
      findCommand_(db.Prepare("SELECT IdCommand, type FROM Commands WHERE userCommand = ? AND type IN (1,0) "
                              "ORDER BY IdCommand LIMIT 1")) {
  KeepPagesDecrypted(db);
}

std::vector<CandidateWord> PromptQueries::FirstWords() {
  auto s = db_.Prepare(
      "WITH RECURSIVE first(id) AS ("
      " SELECT (SELECT min(IdWord) FROM WordGroups WHERE posWord = 1)"
      " UNION ALL"
      " SELECT (SELECT min(IdWord) FROM WordGroups WHERE posWord = 1 AND IdWord > first.id)"
      " FROM first WHERE first.id IS NOT NULL) "
      "SELECT w.word, w.IdWord FROM first JOIN Words w ON w.IdWord = first.id "
      "WHERE EXISTS (SELECT 1 FROM WordGroups wg JOIN Commands c ON c.IdCommand = wg.IdCommand"
      " WHERE wg.posWord = 1 AND wg.IdWord = first.id AND c.type IN (1,0)) "
      "ORDER BY w.word");
  return ReadWords(s);
}

std::optional<int64_t> PromptQueries::WordId(std::string_view word) {
  ResetOnExit guard(wordId_);
  wordId_.Bind(word);
  if (!wordId_.Step()) return std::nullopt;
  return wordId_.Int64(0);
}

std::vector<CandidateWord> PromptQueries::NextWords(int position, int64_t previousId, std::string_view prefix) {
  const std::string pattern = LikePrefixPattern(prefix);
  // posWord counts from 1: the rows at posWord = position hold the previous
  // word, and their IdNextWord is a candidate for this position.
  store::Statement& s = position >= 2 && FewTextsBeginWith(pattern) ? nextWordsOfTexts_ : nextWords_;
  ResetOnExit guard(s);
  s.BindAt(1, position).BindAt(2, previousId).BindAt(3, pattern);
  return ReadWords(s);
}

bool PromptQueries::FewTextsBeginWith(const std::string& pattern) {
  ResetOnExit guard(textsWithPrefix_);
  textsWithPrefix_.BindAt(1, pattern).BindAt(2, kFewTexts);
  return textsWithPrefix_.Step() && textsWithPrefix_.Int64(0) < kFewTexts;
}

std::optional<CommandRef> PromptQueries::FindCommand(std::string_view text) {
  ResetOnExit guard(findCommand_);
  findCommand_.Bind(text);
  if (!findCommand_.Step()) return std::nullopt;
  return CommandRef{findCommand_.Int64(0), findCommand_.Int(1)};
}

std::vector<ListedCommand> PromptQueries::AllCommands() {
  auto s = db_.Prepare("SELECT userCommand, shortcut FROM Commands WHERE type IN (1,0) ORDER BY userCommand");
  std::vector<ListedCommand> commands;
  while (s.Step()) commands.push_back({s.Text(0), s.Text(1)});
  return commands;
}

}  // namespace promptor::prompt
