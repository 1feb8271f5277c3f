#include "sentrix/engine/shortcut_collector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sentrix {
namespace {

constexpr unsigned kLCtrl = 0xA2, kLShift = 0xA0, kRCtrl = 0xA3, kRShift = 0xA1;

// One key event of a typed sequence: down or up.
struct Key {
  bool down;
  unsigned vk;
};
Key Down(unsigned vk) { return {true, vk}; }
Key Up(unsigned vk) { return {false, vk}; }

// Feeds the keys and returns every action other than "nothing".
std::vector<ChordAction> Type(ShortcutCollector& c, const std::vector<Key>& keys, const ModuleKeys& modules = {}) {
  std::vector<ChordAction> actions;
  for (const Key& k : keys) {
    if (k.down) {
      c.KeyDown(k.vk);
    } else {
      ChordAction a = c.KeyUp(k.vk, modules);
      if (a.kind != ChordAction::kNothing) actions.push_back(a);
    }
  }
  return actions;
}

// Typing a key inside the chord: its down and its up.
void Press(std::vector<Key>& keys, unsigned vk) {
  keys.push_back(Down(vk));
  keys.push_back(Up(vk));
}

std::vector<Key> Chord(const std::string& text, unsigned firstUp, unsigned secondUp) {
  std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
  for (char ch : text) Press(keys, static_cast<unsigned char>(ch));
  keys.push_back(Up(firstUp));
  keys.push_back(Up(secondUp));
  return keys;
}

TEST(ShortcutCollector, ChordEndsWhenEitherModifierGoesUp) {
  for (unsigned first : {kLShift, kLCtrl}) {
    SCOPED_TRACE(first);
    ShortcutCollector c;
    const unsigned second = first == kLShift ? kLCtrl : kLShift;
    auto actions = Type(c, Chord("K2", first, second));
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, ChordAction::kLookUp);
    EXPECT_EQ(actions[0].characters, "K2");
    EXPECT_FALSE(c.collecting());
    EXPECT_FALSE(c.ctrlDown());
    EXPECT_FALSE(c.shiftDown());
  }
}

TEST(ShortcutCollector, ModifierOrderDoesNotMatterForTheStart) {
  ShortcutCollector c;
  auto actions = Type(c, {Down(kLShift), Down(kLCtrl), Down('A'), Up('A'), Up(kLCtrl), Up(kLShift)});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "A");
}

TEST(ShortcutCollector, RightHandModifiersNeverStartAChord) {
  struct Case {
    unsigned ctrl, shift;
  } cases[] = {{kRCtrl, kRShift}, {kLCtrl, kRShift}, {kRCtrl, kLShift}};
  for (const Case& cs : cases) {
    ShortcutCollector c;
    std::vector<Key> keys{Down(cs.ctrl), Down(cs.shift)};
    Press(keys, 'K');
    Press(keys, '2');
    keys.push_back(Up(cs.shift));
    keys.push_back(Up(cs.ctrl));
    EXPECT_TRUE(Type(c, keys).empty()) << cs.ctrl << " " << cs.shift;
    EXPECT_FALSE(c.collecting());
  }
}

TEST(ShortcutCollector, TakesLettersAndMainRowDigitsOnly) {
  ShortcutCollector c;
  std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
  // Keypad 0-9 (96-105), a space, F1, an OEM key and the keypad module keys
  // add nothing; letters arrive as their upper-case virtual keys.
  for (unsigned vk : {96u, unsigned('Z'), 105u, unsigned('0'), 32u, 0x70u, 0xBAu, unsigned('9'), 106u, unsigned('A'), 107u}) Press(keys, vk);
  keys.push_back(Up(kLShift));
  keys.push_back(Up(kLCtrl));
  auto actions = Type(c, keys);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "Z09A");
}

TEST(ShortcutCollector, KeyIsTheLowByteOfTheVirtualKey) {
  ShortcutCollector c;
  c.KeyDown(0x100 | kLCtrl);
  c.KeyDown(0x300 | kLShift);
  c.KeyDown(0x200 | 'Q');
  ChordAction a = c.KeyUp(0x100 | kLCtrl, {});
  EXPECT_EQ(a.kind, ChordAction::kLookUp);
  EXPECT_EQ(a.characters, "Q");
}

TEST(ShortcutCollector, EscapeEmptiesTheChordWhichGoesOn) {
  ShortcutCollector c;
  std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
  Press(keys, 'A');
  Press(keys, 27);
  Press(keys, 'B');
  keys.push_back(Up(kLShift));
  auto actions = Type(c, keys);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "B");
}

TEST(ShortcutCollector, EscapeAloneLeavesNothingToLookUp) {
  ShortcutCollector c;
  std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
  Press(keys, 'A');
  Press(keys, 27);
  keys.push_back(Up(kLCtrl));
  EXPECT_TRUE(Type(c, keys).empty());
  EXPECT_FALSE(c.collecting());
}

TEST(ShortcutCollector, EmptyChordLooksNothingUp) {
  ShortcutCollector c;
  EXPECT_TRUE(Type(c, {Down(kLCtrl), Down(kLShift), Up(kLShift), Up(kLCtrl)}).empty());
}

TEST(ShortcutCollector, KeysOutsideAChordDoNothing) {
  ShortcutCollector c;
  std::vector<Key> keys;
  Press(keys, 'A');
  keys.push_back(Down(kLCtrl));
  Press(keys, 'B');
  keys.push_back(Up(kLCtrl));
  keys.push_back(Down(kLShift));
  Press(keys, 'C');
  keys.push_back(Up(kLShift));
  EXPECT_TRUE(Type(c, keys).empty());
  EXPECT_FALSE(c.collecting());
}

TEST(ShortcutCollector, CompletingKeyIsNotRecordedAndAutoRepeatCounts) {
  ShortcutCollector c;
  // Auto-repeat of the held modifiers inside the chord adds nothing; an
  // auto-repeated letter adds one character per key-down.
  auto actions = Type(c, {Down(kLCtrl), Down(kLShift), Down(kLShift), Down(kLCtrl), Down('X'), Down('X'), Down('X'),
                          Up('X'), Up(kLCtrl)});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "XXX");
}

TEST(ShortcutCollector, BothFlagsClearAfterTheChordEvenWithOneKeyStillHeld) {
  ShortcutCollector c;
  // Shift goes up, Ctrl is still held physically; pressing Shift again only
  // sets Shift, so no new chord starts until Ctrl goes down again.
  auto actions = Type(c, {Down(kLCtrl), Down(kLShift), Down('A'), Up(kLShift), Down(kLShift), Down('B'), Up('B')});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "A");
  EXPECT_FALSE(c.collecting());
  EXPECT_TRUE(c.shiftDown());
  EXPECT_FALSE(c.ctrlDown());
}

TEST(ShortcutCollector, ModuleKeysActOnKeyUpWhenSwitchedOn) {
  struct Case {
    unsigned vk;
    ModuleKeys on;
    ChordAction::Kind kind;
    int command;
  } cases[] = {
      {45, {true, false, false, false, false}, ChordAction::kWizard, 0},
      {106, {false, false, false, true, false}, ChordAction::kCommand, kCommandStartProspects},
      {107, {false, true, false, false, false}, ChordAction::kCommand, kCommandStartPromptor},
      {109, {false, false, true, false, false}, ChordAction::kCommand, kCommandStartKernel},
      {111, {false, false, false, false, true}, ChordAction::kCommand, kCommandStartMaintenance},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.vk);
    ShortcutCollector c;
    c.KeyDown(kLCtrl);
    c.KeyDown(kLShift);
    c.KeyDown(cs.vk);
    EXPECT_EQ(c.characters(), "");
    ChordAction a = c.KeyUp(cs.vk, cs.on);
    EXPECT_EQ(a.kind, cs.kind);
    EXPECT_EQ(a.command, cs.command);
    EXPECT_TRUE(c.collecting());
    // No shortcut runs when the modifiers are let go afterwards.
    EXPECT_EQ(c.KeyUp(kLShift, cs.on).kind, ChordAction::kNothing);
    EXPECT_FALSE(c.collecting());
  }
}

TEST(ShortcutCollector, ModuleKeysDoNothingWhenSwitchedOff) {
  ModuleKeys allOn{true, true, true, true, true};
  for (unsigned vk : {45u, 106u, 107u, 109u, 111u}) {
    SCOPED_TRACE(vk);
    ShortcutCollector c;
    std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
    Press(keys, vk);
    keys.push_back(Up(kLCtrl));
    EXPECT_TRUE(Type(c, keys, ModuleKeys{}).empty());
    // Only the key's own switch matters: the others on do not make it act.
    ModuleKeys othersOn = allOn;
    if (vk == 45) othersOn.insert = false;
    if (vk == 106) othersOn.multiply = false;
    if (vk == 107) othersOn.plus = false;
    if (vk == 109) othersOn.minus = false;
    if (vk == 111) othersOn.divide = false;
    ShortcutCollector d;
    EXPECT_TRUE(Type(d, keys, othersOn).empty());
  }
}

TEST(ShortcutCollector, ModuleKeyOutsideAChordDoesNothing) {
  ShortcutCollector c;
  EXPECT_EQ(c.KeyUp(107, ModuleKeys{true, true, true, true, true}).kind, ChordAction::kNothing);
}

TEST(ShortcutCollector, ModuleKeyKeepsTheCharactersTypedBefore) {
  ShortcutCollector c;
  ModuleKeys plus;
  plus.plus = true;
  std::vector<Key> keys{Down(kLCtrl), Down(kLShift)};
  Press(keys, 'K');
  Press(keys, 107);
  keys.push_back(Up(kLCtrl));
  auto actions = Type(c, keys, plus);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].kind, ChordAction::kCommand);
  EXPECT_EQ(actions[1].kind, ChordAction::kLookUp);
  EXPECT_EQ(actions[1].characters, "K");
}

TEST(ShortcutCollector, CharactersBeyondTheBoundAreDropped) {
  ShortcutCollector c;
  c.KeyDown(kLCtrl);
  c.KeyDown(kLShift);
  for (int i = 0; i < 250; ++i) c.KeyDown(i < 199 ? 'A' : 'B');
  EXPECT_EQ(c.characters().size(), ShortcutCollector::kMaxCharacters);
  ChordAction a = c.KeyUp(kLShift, {});
  EXPECT_EQ(a.kind, ChordAction::kLookUp);
  EXPECT_EQ(a.characters, std::string(199, 'A'));
}

TEST(ShortcutCollector, NewChordStartsWithAnEmptyBuffer) {
  ShortcutCollector c;
  auto first = Type(c, Chord("AB", kLShift, kLCtrl));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(c.characters(), "AB");  // kept until the next chord starts
  auto second = Type(c, Chord("C", kLCtrl, kLShift));
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].characters, "C");
}

TEST(ShortcutCollector, ResetForgetsStuckModifiers) {
  ShortcutCollector c;
  // Ctrl's key-up was lost (the session was locked while it was held).
  c.KeyDown(kLCtrl);
  c.KeyDown(kLShift);
  c.KeyDown('A');
  c.Reset();
  EXPECT_FALSE(c.collecting());
  EXPECT_FALSE(c.ctrlDown());
  EXPECT_FALSE(c.shiftDown());
  // Without the reset, Shift alone would now start a chord.
  auto actions = Type(c, {Down(kLShift), Down('B'), Up('B'), Up(kLShift)});
  EXPECT_TRUE(actions.empty());
  // And a real chord works as before.
  auto again = Type(c, Chord("K2", kLShift, kLCtrl));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].characters, "K2");
}

TEST(ShortcutCollector, WithoutResetALostKeyUpMakesShiftAloneAChord) {
  // The fault the reset exists for, shown on the plain state machine.
  ShortcutCollector c;
  c.KeyDown(kLCtrl);  // its key-up never arrives
  auto actions = Type(c, {Down(kLShift), Down('B'), Up('B'), Up(kLShift)});
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].characters, "B");
}

}  // namespace
}  // namespace sentrix
