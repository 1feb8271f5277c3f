#include "sentrix/engine/shortcut_collector.h"

namespace sentrix {

namespace {

bool IsShortcutCharacter(unsigned key) {
  // Virtual-key codes of the letters are their upper-case characters; the
  // keypad digits (96-105) are not the main row's and are left out.
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

}  // namespace

void ShortcutCollector::KeyDown(unsigned virtualKey) {
  const unsigned key = virtualKey & 0xFF;
  if (key == kLeftCtrl) ctrlDown_ = true;
  if (key == kLeftShift) shiftDown_ = true;
  if (!(ctrlDown_ && shiftDown_)) return;
  if (!collecting_) {
    // The key that completes the chord is a modifier and is not recorded.
    characters_.clear();
    collecting_ = true;
    return;
  }
  if (IsShortcutCharacter(key) && characters_.size() < kMaxCharacters) characters_.push_back(static_cast<char>(key));
}

ChordAction ShortcutCollector::KeyUp(unsigned virtualKey, const ModuleKeys& keys) {
  const unsigned key = virtualKey & 0xFF;
  if (key == kLeftCtrl) ctrlDown_ = false;
  if (key == kLeftShift) shiftDown_ = false;
  ChordAction action;
  if (!collecting_) return action;
  if (!ctrlDown_ || !shiftDown_) {
    // Whichever modifier went up, both count as released: the chord is over.
    collecting_ = false;
    ctrlDown_ = false;
    shiftDown_ = false;
    if (!characters_.empty()) {
      action.kind = ChordAction::kLookUp;
      action.characters = characters_;
    }
    return action;
  }
  switch (key) {
    case kEscape:
      characters_.clear();
      break;
    case kInsert:
      if (keys.insert) action.kind = ChordAction::kWizard;
      break;
    case kKeypadMultiply:
      if (keys.multiply) action = {ChordAction::kCommand, {}, kCommandStartProspects};
      break;
    case kKeypadPlus:
      if (keys.plus) action = {ChordAction::kCommand, {}, kCommandStartPromptor};
      break;
    case kKeypadMinus:
      if (keys.minus) action = {ChordAction::kCommand, {}, kCommandStartKernel};
      break;
    case kKeypadDivide:
      if (keys.divide) action = {ChordAction::kCommand, {}, kCommandStartMaintenance};
      break;
    default:
      break;
  }
  return action;
}

void ShortcutCollector::Reset() {
  ctrlDown_ = false;
  shiftDown_ = false;
  collecting_ = false;
}

}  // namespace sentrix
