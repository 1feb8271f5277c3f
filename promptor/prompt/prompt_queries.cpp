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

PromptQueries::PromptQueries(const store::Database& db)
    : db_(db),
      wordId_(db.Prepare("SELECT IdWord FROM Words WHERE word = ?")),
      nextWords_(db.Prepare(
          "SELECT DISTINCT w.word, w.IdWord FROM Words w, WordGroups wg, Commands c "
          "WHERE w.IdWord = wg.IdNextWord AND wg.posWord = ?1 AND wg.IdWord = ?2 "
          "AND wg.IdCommand = c.IdCommand AND c.type IN (1,0) AND c.userCommand LIKE ?3 ESCAPE '\\' "
          "ORDER BY w.word")),
      findCommand_(db.Prepare("SELECT IdCommand, type FROM Commands WHERE userCommand = ? AND type IN (1,0) "
                              "ORDER BY IdCommand LIMIT 1")) {}

std::vector<CandidateWord> PromptQueries::FirstWords() {
  auto s = db_.Prepare(
      "SELECT DISTINCT w.word, w.IdWord FROM Words w, WordGroups wg, Commands c "
      "WHERE wg.posWord = 1 AND wg.IdWord = w.IdWord AND wg.IdCommand = c.IdCommand AND c.type IN (1,0) "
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
  ResetOnExit guard(nextWords_);
  // posWord counts from 1: the rows at posWord = position hold the previous
  // word, and their IdNextWord is a candidate for this position.
  nextWords_.BindAt(1, position).BindAt(2, previousId).BindAt(3, LikePrefixPattern(prefix));
  return ReadWords(nextWords_);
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
