// The prompt's reads of the command store. Only simple and group commands
// (types 0 and 1) are offered or run from the prompt. Every value is bound.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace promptor::prompt {

struct CandidateWord {
  std::string word;
  int64_t id = 0;
};

struct CommandRef {
  int64_t id = 0;
  int type = 0;
};

struct ListedCommand {
  std::string text;
  std::string shortcut;  // empty when none
};

class PromptQueries {
 public:
  // Enlarges the connection's page cache (see the source): the prompt is
  // the one long reader of its process's connection.
  explicit PromptQueries(const store::Database& db);

  // Words that begin a command, by word.
  std::vector<CandidateWord> FirstWords();
  // The id of a word (ignoring letter case).
  std::optional<int64_t> WordId(std::string_view word);
  // Words that follow the word `previousId` standing at word position
  // `position` - 1 (counted from 0) in commands whose text begins with
  // `prefix` (taken literally, ignoring letter case), by word.
  std::vector<CandidateWord> NextWords(int position, int64_t previousId, std::string_view prefix);
  // The command whose text is `text` (ignoring letter case).
  std::optional<CommandRef> FindCommand(std::string_view text);
  // Every command, by text.
  std::vector<ListedCommand> AllCommands();

 private:
  // Up to how many commands that begin with the typed text are read to find
  // the next words, rather than walking the word graph.
  static constexpr int kFewTexts = 500;
  bool FewTextsBeginWith(const std::string& pattern);

  const store::Database& db_;
  store::Statement wordId_;
  store::Statement nextWords_;
  store::Statement textsWithPrefix_;
  store::Statement nextWordsOfTexts_;
  store::Statement findCommand_;
};

// `prefix` as a LIKE pattern that matches every text beginning with it
// (escape character "\").
std::string LikePrefixPattern(std::string_view prefix);

}  // namespace promptor::prompt
