#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kernel/core/shortcut_entry.h"
#include "store/database.h"
#include "tests/support/temp_store.h"

using kernel::EntryAction;
using kernel::SaveStatus;
using kernel::ShortcutEntry;
using testsupport::TempStore;

namespace {

std::optional<std::string> ShortcutOf(TempStore& t, int64_t id) {
  return t.db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", id);
}

void Type(ShortcutEntry& e, std::string_view keys) {
  for (char c : keys) e.Press(c);
}

}  // namespace

TEST(ShortcutEntry, TypedCharactersMakeTheLabel) {
  ShortcutEntry e;
  EXPECT_EQ(e.Label(), "<Ctrl-Shift >");
  EXPECT_EQ(e.EntryText(), "<Ctrl-Shift ");
  struct Step {
    char typed;
    EntryAction action;
    int flash;
    const char* label;
  } steps[] = {
      {'a', EntryAction::Added, 20, "<Ctrl-Shift A>"},
      {'b', EntryAction::Added, 33, "<Ctrl-Shift AB>"},
      {'1', EntryAction::Added, 0, "<Ctrl-Shift AB1>"},
      {' ', EntryAction::None, -1, "<Ctrl-Shift AB1>"},
      {'-', EntryAction::None, -1, "<Ctrl-Shift AB1>"},
      {'\xe9', EntryAction::None, -1, "<Ctrl-Shift AB1>"},  // not an ASCII letter
      {'\t', EntryAction::None, -1, "<Ctrl-Shift AB1>"},
      {'\b', EntryAction::Removed, kernel::kBackspaceKey, "<Ctrl-Shift AB>"},
      {'Z', EntryAction::Added, 29, "<Ctrl-Shift ABZ>"},
      {'\r', EntryAction::Save, kernel::kEnterKey, "<Ctrl-Shift ABZ>"},
      {27, EntryAction::Cancel, -1, "<Ctrl-Shift ABZ>"},
  };
  for (const auto& s : steps) {
    const kernel::KeyResult r = e.Press(s.typed);
    EXPECT_EQ(r.action, s.action) << int(s.typed);
    EXPECT_EQ(r.flashKey, s.flash) << int(s.typed);
    EXPECT_EQ(e.Label(), s.label) << int(s.typed);
  }
  EXPECT_EQ(e.characters(), "ABZ");
  EXPECT_EQ(e.count(), 3);
}

TEST(ShortcutEntry, FifteenCharactersAtMostAndBackspaceStillActs) {
  ShortcutEntry e;
  Type(e, "abcdefghij12345");
  EXPECT_EQ(e.count(), 15);
  EXPECT_EQ(e.Press('x').action, EntryAction::None) << "the sixteenth character is ignored";
  EXPECT_EQ(e.Press('7').action, EntryAction::None);
  EXPECT_EQ(e.Click(25).action, EntryAction::None) << "a click too";
  EXPECT_EQ(e.characters(), "ABCDEFGHIJ12345");
  EXPECT_EQ(e.Press('\r').action, EntryAction::Save) << "Enter saves a full entry";
  EXPECT_EQ(e.Press(27).action, EntryAction::Cancel);
  EXPECT_EQ(e.Press('\b').action, EntryAction::Removed);
  EXPECT_EQ(e.characters(), "ABCDEFGHIJ1234");
  EXPECT_EQ(e.Press('x').action, EntryAction::Added);
  EXPECT_EQ(e.characters(), "ABCDEFGHIJ1234X");

  // Stored by a batch edit, longer than a shortcut may be: its first 15.
  e.Load("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(e.count(), 15);
  EXPECT_EQ(e.Label(), "<Ctrl-Shift ABCDEFGHIJKLMNO>");
  EXPECT_EQ(e.Press('\b').action, EntryAction::Removed);
  EXPECT_EQ(e.characters(), "ABCDEFGHIJKLMN");

  e.Load("K2");
  EXPECT_EQ(e.Label(), "<Ctrl-Shift K2>");
  EXPECT_EQ(e.count(), 2);
  Type(e, "\b\b");
  EXPECT_EQ(e.Label(), "<Ctrl-Shift >");
  EXPECT_EQ(e.Press('\b').action, EntryAction::None) << "nothing left to remove";
  e.Reset();
  EXPECT_EQ(e.count(), 0);
}

TEST(ShortcutEntry, TheKeyTableAndItsHitTest) {
  const auto keys = kernel::KeyTable();
  ASSERT_EQ(keys.size(), 38u);
  EXPECT_EQ(std::string(1, keys[0].key) + keys[9].key + keys[10].key + keys[19].key + keys[20].key + keys[28].key +
                keys[29].key + keys[35].key,
            "10QPALZM");
  EXPECT_EQ(keys[36].key, '\b');
  EXPECT_EQ(keys[37].key, '\r');
  for (size_t i = 0; i < keys.size(); ++i) {
    const auto& k = keys[i];
    const int centreX = k.left + k.width / 2, centreY = k.top + k.height / 2;
    EXPECT_EQ(kernel::HitKey(centreX, centreY), static_cast<int>(i));
    // Edges and corners count as the key.
    EXPECT_EQ(kernel::HitKey(k.left, k.top), static_cast<int>(i)) << i;
    EXPECT_EQ(kernel::HitKey(k.left + k.width, k.top + k.height), static_cast<int>(i)) << i;
    if (i < 36) {
      EXPECT_EQ(kernel::KeyIndexOf(k.key), static_cast<int>(i));
    }
  }
  struct Miss {
    int x, y;
  } misses[] = {{1936, 2400}, {1700, 2800}, {0, 0}, {1500, 2279}, {8026, 3900}, {4000, 2580}};
  for (const auto& m : misses) EXPECT_EQ(kernel::HitKey(m.x, m.y), -1) << m.x << "," << m.y;
  // Between 1 (1500..1935) and 2 (2010..2445), and on the boundary of each.
  EXPECT_EQ(kernel::HitKey(1935, 2535), 0);
  EXPECT_EQ(kernel::HitKey(2010, 2280), 1);
  EXPECT_EQ(kernel::KeyIndexOf('a'), -1) << "the table holds upper case";
  EXPECT_EQ(kernel::KeyIndexOf('\b'), -1);

  ShortcutEntry e;
  EXPECT_EQ(e.Click(kernel::HitKey(3300, 2800)).action, EntryAction::Added);  // T
  EXPECT_EQ(e.Click(kernel::HitKey(3100, 2300)).action, EntryAction::Added);  // 4
  EXPECT_EQ(e.characters(), "T4");
  EXPECT_EQ(e.Click(kernel::kBackspaceKey).action, EntryAction::Removed);
  EXPECT_EQ(e.Click(kernel::kEnterKey).action, EntryAction::Save);
  EXPECT_EQ(e.Click(-1).action, EntryAction::None);
  EXPECT_EQ(e.characters(), "T");
}

TEST(ShortcutSave, EmptyNewOwnAndAnothersShortcut) {
  TempStore t;
  const int64_t mail = t.AddCommand("mail");
  const int64_t docs = t.AddCommand("docs");
  t.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", docs);

  ShortcutEntry e;
  Type(e, "ab1");
  auto r = kernel::SaveShortcut(t.db(), mail, e.characters());
  EXPECT_EQ(r.status, SaveStatus::Saved);
  EXPECT_EQ(ShortcutOf(t, mail), "AB1");

  // Its own shortcut again writes nothing: a trigger counts the writes.
  t.db().Exec(
      "CREATE TEMP TABLE Writes (n INTEGER); INSERT INTO Writes VALUES (0);"
      "CREATE TEMP TRIGGER CountWrites AFTER UPDATE OF shortcut ON Commands BEGIN UPDATE Writes SET n = n + 1; END;");
  r = kernel::SaveShortcut(t.db(), mail, "AB1");
  EXPECT_EQ(r.status, SaveStatus::Unchanged);
  EXPECT_EQ(t.db().QueryInt("SELECT n FROM Writes"), 0);

  // Another's: asked, nothing written until the answer.
  r = kernel::SaveShortcut(t.db(), mail, "K2");
  EXPECT_EQ(r.status, SaveStatus::AskOverwrite);
  EXPECT_EQ(r.otherId, docs);
  EXPECT_EQ(r.otherText, "docs");
  EXPECT_EQ(kernel::OverwriteQuestion(r.otherText), "This shortcut is already used by the command 'docs'. Overwrite ?");
  EXPECT_EQ(t.db().QueryInt("SELECT n FROM Writes"), 0) << "No leaves both commands unchanged";
  EXPECT_EQ(ShortcutOf(t, mail), "AB1");
  EXPECT_EQ(ShortcutOf(t, docs), "K2");
  // Yes: it moves.
  r = kernel::TakeOverShortcut(t.db(), mail, "K2", docs);
  EXPECT_EQ(r.status, SaveStatus::Saved);
  EXPECT_EQ(ShortcutOf(t, mail), "K2");
  EXPECT_EQ(ShortcutOf(t, docs), std::nullopt);

  // An empty entry stores NULL, also when there was nothing.
  EXPECT_EQ(kernel::SaveShortcut(t.db(), docs, "").status, SaveStatus::Saved);
  EXPECT_EQ(ShortcutOf(t, docs), std::nullopt);
  EXPECT_EQ(kernel::SaveShortcut(t.db(), mail, "").status, SaveStatus::Saved);
  EXPECT_EQ(ShortcutOf(t, mail), std::nullopt);
}

TEST(ShortcutSave, ACommandGoneOrAShortcutTakenMeanwhile) {
  TempStore t;
  const int64_t mail = t.AddCommand("mail");
  const int64_t docs = t.AddCommand("docs");
  const int64_t notes = t.AddCommand("notes");
  t.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", docs);

  // Asked about docs; meanwhile docs let it go and notes took it: notes keeps
  // it and the store's refusal is reported, with nothing changed.
  ASSERT_EQ(kernel::SaveShortcut(t.db(), mail, "K2").status, SaveStatus::AskOverwrite);
  t.db().Run("UPDATE Commands SET shortcut = NULL WHERE IdCommand = ?", docs);
  t.db().Run("UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = ?", notes);
  EXPECT_EQ(kernel::TakeOverShortcut(t.db(), mail, "K2", docs).status, SaveStatus::Refused);
  EXPECT_EQ(ShortcutOf(t, notes), "K2");
  EXPECT_EQ(ShortcutOf(t, mail), std::nullopt);
  EXPECT_FALSE(t.db().InTransaction());

  // The command itself deleted before Yes: the other keeps its shortcut.
  t.db().Run("DELETE FROM Commands WHERE IdCommand = ?", mail);
  EXPECT_EQ(kernel::TakeOverShortcut(t.db(), mail, "K2", notes).status, SaveStatus::CommandGone);
  EXPECT_EQ(ShortcutOf(t, notes), "K2") << "rolled back";
  EXPECT_EQ(kernel::SaveShortcut(t.db(), mail, "X9").status, SaveStatus::CommandGone);
  EXPECT_EQ(kernel::SaveShortcut(t.db(), mail, "").status, SaveStatus::CommandGone);
  EXPECT_EQ(t.db().QueryInt("SELECT count(*) FROM Commands WHERE shortcut = 'X9'"), 0);
}

TEST(ShortcutSave, TheStoresUniqueIndexRefusesAShortcutTakenBetweenLookUpAndWrite) {
  TempStore t;
  const int64_t mail = t.AddCommand("mail");
  const int64_t docs = t.AddCommand("docs");
  // Another program writes K2 for docs right after mail's look-up found
  // nobody: the trigger stands in for it, before mail's write.
  t.db().Exec(
      "CREATE TEMP TRIGGER Meanwhile BEFORE UPDATE OF shortcut ON main.Commands WHEN NEW.shortcut = 'K2' AND "
      "OLD.IdCommand <> " + std::to_string(docs) + " BEGIN UPDATE Commands SET shortcut = 'K2' WHERE IdCommand = " +
      std::to_string(docs) + "; END;");
  EXPECT_EQ(kernel::SaveShortcut(t.db(), mail, "K2").status, SaveStatus::Refused);
  EXPECT_EQ(t.db().QueryText("SELECT shortcut FROM Commands WHERE IdCommand = ?", mail), std::nullopt);
  EXPECT_FALSE(t.db().InTransaction());
}
