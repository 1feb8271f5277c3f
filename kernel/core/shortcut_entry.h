// The shortcut dialogs' portable part: the entry of characters typed or
// clicked so far, the key table of the keyboard picture, and storing the
// result in Commands.shortcut, which stays unique over the commands.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/shortcut_text.h"

namespace store {
class Database;
}

namespace kernel {

inline constexpr std::string_view kShortcutPrefix = "<Ctrl-Shift ";
inline constexpr std::string_view kMessageShortcutRefused = "Already used value or invalid character(s)";

// One key of the keyboard picture: its character and its rectangle in twips.
struct KeyArea {
  char key;  // '0'-'9', 'A'-'Z', '\b' Backspace, '\r' Enter
  int top, left, width, height;
};

inline constexpr int kBackspaceKey = 36;
inline constexpr int kEnterKey = 37;

// The 38 keys in the order of the hit test: 0-9 the digits, 10-35 the
// letters row by row, 36 Backspace, 37 Enter.
std::span<const KeyArea> KeyTable();
// The first key whose rectangle holds the point, bounds included; -1 for none.
int HitKey(int xTwips, int yTwips);
// The index of a digit or upper-case letter; -1 for any other character.
int KeyIndexOf(char c);

// What one key or click did to the entry.
enum class EntryAction { None, Added, Removed, Save, Cancel };
struct KeyResult {
  EntryAction action = EntryAction::None;
  int flashKey = -1;  // the key of the picture that flashes first; -1 none
};

class ShortcutEntry {
 public:
  // No characters.
  void Reset() { characters_.clear(); }
  // Shows a stored shortcut. One longer than a shortcut may be (a batch edit
  // does not limit it) counts with its first 15 characters, so that
  // Backspace still acts on it.
  void Load(std::string_view stored);
  // A character as typed: letters taken in upper case (ASCII only), digits,
  // Backspace (8), Enter (13) and Esc (27). At 15 characters no further one
  // is taken; Backspace, Enter and Esc still act.
  KeyResult Press(char typed);
  // A click on key `index` of the table: as typing that key.
  KeyResult Click(int index);

  const std::string& characters() const { return characters_; }
  int count() const { return static_cast<int>(characters_.size()); }
  // "<Ctrl-Shift " and the characters.
  std::string EntryText() const;
  // What lblComando shows: the entry text and ">".
  std::string Label() const { return EntryText() + ">"; }

 private:
  std::string characters_;
};

// --- Storing ------------------------------------------------------------------

enum class SaveStatus {
  Saved,          // written (also NULL for an empty entry)
  Unchanged,      // the command holds that shortcut already: nothing written
  AskOverwrite,   // another command holds it: ask before taking it
  Refused,        // the store refused the value (taken meanwhile, or not a shortcut)
  CommandGone,    // the command was deleted meanwhile
};
struct SaveOutcome {
  SaveStatus status = SaveStatus::Refused;
  int64_t otherId = 0;     // AskOverwrite: the command holding the shortcut
  std::string otherText;   // and its userCommand
};

// The first step of saving: an empty entry stores NULL; a shortcut nobody
// holds is stored; one that this command holds writes nothing; one that
// another command holds is not written but asked about.
SaveOutcome SaveShortcut(const store::Database& db, int64_t commandId, std::string_view shortcut);
// After Yes to the question: the other command loses the shortcut and this
// one takes it, in one transaction; nothing changes when either step fails.
SaveOutcome TakeOverShortcut(const store::Database& db, int64_t commandId, std::string_view shortcut, int64_t otherId);

// The question before taking a shortcut from another command.
std::string OverwriteQuestion(std::string_view otherText);

}  // namespace kernel
