// The word graph: every command text as Words and WordGroups rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class Database;

// The words of a command text, split at single blanks only; letter case and
// every other character stay as typed (a leading, trailing or doubled blank
// gives an empty word).
std::vector<std::string> SplitCommandWords(std::string_view text);

// Rebuilds the word positions of the command whose text is `text` (looked up
// without regard to letter case). A text that no command has changes
// nothing. Words rows are only ever added. The whole rebuild lands at once
// or, on a store error (which reaches the caller), not at all; inside a
// caller's transaction it is a savepoint of it.
void IndexCommandWords(const Database& db, std::string_view text);
// The same for the command with this id, from its stored text; an id that
// no command has changes nothing. Callers that know the id use this one:
// the text form reaches only the first command of a text.
void IndexCommandWords(const Database& db, int64_t id);

}  // namespace store
