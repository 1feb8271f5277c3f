#include "kernel/core/shortcut_entry.h"

#include <array>

#include "common/text_rules.h"
#include "store/database.h"

namespace kernel {

namespace {

// The build draws the keyboard picture from this table (kernel/art reads
// the lines between the two markers), so that keys and picture agree.
// Top, left, width, height in twips on the picture.
constexpr std::array<KeyArea, 38> kKeys = {{
    // keyboard-keys-begin
    {'1', 2280, 1500, 435, 255}, {'2', 2280, 2010, 435, 255}, {'3', 2280, 2490, 435, 255},
    {'4', 2280, 3000, 435, 255}, {'5', 2280, 3510, 435, 255}, {'6', 2280, 3990, 435, 255},
    {'7', 2280, 4500, 435, 255}, {'8', 2280, 5010, 435, 255}, {'9', 2280, 5490, 435, 255},
    {'0', 2280, 6000, 435, 255},
    {'Q', 2640, 1230, 405, 465}, {'W', 2640, 1740, 405, 465}, {'E', 2640, 2220, 405, 465},
    {'R', 2640, 2730, 405, 465}, {'T', 2640, 3240, 405, 465}, {'Y', 2640, 3750, 405, 465},
    {'U', 2640, 4230, 405, 465}, {'I', 2640, 4740, 405, 465}, {'O', 2640, 5250, 405, 465},
    {'P', 2640, 5730, 405, 465},
    {'A', 3210, 1410, 405, 465}, {'S', 3210, 1920, 405, 465}, {'D', 3210, 2430, 405, 465},
    {'F', 3210, 2910, 405, 465}, {'G', 3210, 3420, 405, 465}, {'H', 3210, 3930, 405, 465},
    {'J', 3210, 4410, 405, 465}, {'K', 3210, 4920, 405, 465}, {'L', 3210, 5430, 405, 465},
    {'Z', 3750, 1620, 405, 465}, {'X', 3750, 2100, 405, 465}, {'C', 3750, 2610, 405, 465},
    {'V', 3750, 3120, 405, 465}, {'B', 3750, 3630, 405, 465}, {'N', 3750, 4110, 405, 465},
    {'M', 3750, 4620, 405, 465},
    {'\b', 2640, 7230, 795, 465},
    {'\r', 3750, 7140, 885, 465},
    // keyboard-keys-end
}};

constexpr int kLimit = static_cast<int>(common::kMaxShortcutLength);
constexpr int kSqliteConstraint = 19;

bool IsConstraint(const store::Error& e) { return (e.code() & 0xff) == kSqliteConstraint; }

SaveOutcome Outcome(SaveStatus status) {
  SaveOutcome o;
  o.status = status;
  return o;
}

}  // namespace

std::span<const KeyArea> KeyTable() { return kKeys; }

int HitKey(int x, int y) {
  for (size_t i = 0; i < kKeys.size(); ++i) {
    const KeyArea& k = kKeys[i];
    if (k.left <= x && x <= k.left + k.width && k.top <= y && y <= k.top + k.height) return static_cast<int>(i);
  }
  return -1;
}

int KeyIndexOf(char c) {
  if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return -1;
  for (size_t i = 0; i < kBackspaceKey; ++i)
    if (kKeys[i].key == c) return static_cast<int>(i);
  return -1;
}

void ShortcutEntry::Load(std::string_view stored) {
  characters_.assign(stored.substr(0, common::kMaxShortcutLength));
}

KeyResult ShortcutEntry::Press(char typed) {
  const char c = common::AsciiUpper(typed);
  switch (c) {
    case '\b':
      if (characters_.empty()) return {};
      characters_.pop_back();
      return {EntryAction::Removed, kBackspaceKey};
    case '\r':
      return {EntryAction::Save, kEnterKey};
    case 27:
      return {EntryAction::Cancel, -1};
  }
  const int key = KeyIndexOf(c);
  if (key < 0 || count() >= kLimit) return {};
  characters_.push_back(c);
  return {EntryAction::Added, key};
}

KeyResult ShortcutEntry::Click(int index) {
  if (index < 0 || index >= static_cast<int>(kKeys.size())) return {};
  return Press(kKeys[static_cast<size_t>(index)].key);
}

std::string ShortcutEntry::EntryText() const {
  std::string text(kShortcutPrefix);
  return text.append(characters_);
}

std::string OverwriteQuestion(std::string_view otherText) {
  std::string q("This shortcut is already used by the command '");
  return q.append(otherText).append("'. Overwrite ?");
}

SaveOutcome SaveShortcut(const store::Database& db, int64_t commandId, std::string_view shortcut) {
  try {
    if (shortcut.empty()) {
      const int changed = db.Run("UPDATE Commands SET shortcut = NULL WHERE IdCommand = ?", commandId);
      return Outcome(changed == 1 ? SaveStatus::Saved : SaveStatus::CommandGone);
    }
    auto holder = db.Prepare("SELECT IdCommand, userCommand FROM Commands WHERE shortcut = ? ORDER BY IdCommand LIMIT 1");
    holder.Bind(shortcut);
    if (holder.Step()) {
      const int64_t id = holder.Int64(0);
      if (id == commandId) return Outcome(SaveStatus::Unchanged);
      SaveOutcome ask = Outcome(SaveStatus::AskOverwrite);
      ask.otherId = id;
      ask.otherText = holder.Text(1);
      return ask;
    }
    const int changed = db.Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, commandId);
    return Outcome(changed == 1 ? SaveStatus::Saved : SaveStatus::CommandGone);
  } catch (const store::Error& e) {
    // Another program took the shortcut between the look-up and the write.
    if (IsConstraint(e)) return Outcome(SaveStatus::Refused);
    throw;
  }
}

SaveOutcome TakeOverShortcut(const store::Database& db, int64_t commandId, std::string_view shortcut, int64_t otherId) {
  try {
    store::Transaction tx(db);
    // Only from the command the user was asked about, and only while it
    // still holds the shortcut; whoever else holds it now keeps it, and the
    // unique index refuses the write below.
    db.Run("UPDATE Commands SET shortcut = NULL WHERE IdCommand = ? AND shortcut = ?", otherId, shortcut);
    if (db.Run("UPDATE Commands SET shortcut = ? WHERE IdCommand = ?", shortcut, commandId) != 1)
      return Outcome(SaveStatus::CommandGone);
    tx.Commit();
    return Outcome(SaveStatus::Saved);
  } catch (const store::Error& e) {
    if (IsConstraint(e)) return Outcome(SaveStatus::Refused);
    throw;
  }
}

}  // namespace kernel
