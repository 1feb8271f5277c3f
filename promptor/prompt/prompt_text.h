// Text rules of the prompt: word positions under the caret, the word being
// typed, the text before it, and the entries of the all-commands list.
// Positions count words from 0; carets and offsets are byte offsets into
// UTF-8 text (blanks are always one byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace promptor::prompt {

// Number of blanks before the caret: the word position the caret stands in.
size_t WordPositionAt(std::string_view text, size_t caret);

// Offset where the word at `position` starts: after its preceding blank, or
// 0 for the first word and for a text with fewer blanks than `position`.
size_t WordStart(std::string_view text, size_t position);

// The word at `position`, up to the next blank or the end; empty when the
// text has fewer words.
std::string_view WordAt(std::string_view text, size_t position);

// The word the candidate list is matched against: the word at `position`,
// or the whole trimmed text when the text has fewer words (it changed since
// the position was taken).
std::string_view WordForMatching(std::string_view text, size_t position);

// The text left of the last blank that stands strictly before the caret
// (without that blank); empty when there is none. A blank right before the
// caret does not count.
std::string_view TextBeforeCurrentWord(std::string_view text, size_t caret);

// Characters (not bytes) in UTF-8 text.
size_t CharacterCount(std::string_view utf8);

// An entry of the all-commands list: the command text, followed by
// " <Alt X>" when the command has a shortcut.
std::string ListEntryOf(std::string_view command, std::string_view shortcut);

// The command text an entry of the all-commands list stands for: trimmed,
// and cut before its first "<".
std::string CommandTextOfListEntry(std::string_view entry);

}  // namespace promptor::prompt
