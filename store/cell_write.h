// The verdict on one edited cell of a command's row, as the grid programs
// write them (Maintenance's batch editor, Prospects): written, with the text
// as stored, or refused, and why.
#pragma once

#include <string>
#include <string_view>

namespace store {

enum class Refusal {
  kNone,
  kGone,             // deleted or changed meanwhile by another program (for Prospects: no longer a prospect)
  kReadOnly,         // a column that is never written (Prospects' Id)
  kEmptyText,
  kDoubledBlank,     // two blanks in a row
  kApostrophe,
  kTooLong,          // more than 255 characters
  kTextTaken,        // another command has this text (letter case aside)
  kInvalidShortcut,  // not 1 to 15 of A-Z and 0-9
  kShortcutTaken,    // another command holds it
  kInvalidNumber,    // a count: not a whole number from 0 to 2147483647
  kStoreFailed,      // the store refused; nothing was written
};

// Why a text cannot be a command's, by the store's one command-text rule
// (store/command_text.h); kNone when it can.
Refusal CommandTextRefusal(std::string_view text);

struct CellWrite {
  Refusal refusal = Refusal::kNone;
  std::string stored;   // the cell's text as written ("" for none)
  std::string detail;   // the store's message, for kStoreFailed
  bool reindexed = false;  // a new command text, with its word index
  bool written() const { return refusal == Refusal::kNone; }
};

}  // namespace store
