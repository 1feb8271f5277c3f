// The Ctrl+Shift chord reader: fed every key-down and key-up (low byte of
// the virtual-key code), it collects the letters and digits typed while the
// left Ctrl and left Shift keys are held and says what to do when a key-up
// ends the chord or a module key is let go inside it.
#pragma once

#include <cstddef>
#include <string>

namespace sentrix {

// Which of the five module keys are switched on.
struct ModuleKeys {
  bool insert = false;    // Ctrl+Shift+Insert: resource wizard for the focused window
  bool plus = false;      // keypad +: the prompt
  bool minus = false;     // keypad -: Kernel
  bool multiply = false;  // keypad *: Prospects
  bool divide = false;    // keypad /: Maintenance
};

// Menu commands the module keys post to the service window.
inline constexpr int kCommandStartPromptor = 32773;
inline constexpr int kCommandStartKernel = 32776;
inline constexpr int kCommandStartMaintenance = 32777;
inline constexpr int kCommandStartProspects = 32782;

struct ChordAction {
  enum Kind {
    kNothing,
    kLookUp,   // the chord ended with `characters`: find the command that holds them
    kWizard,   // Ctrl+Shift+Insert: the resource wizard for the focused window
    kCommand,  // post WM_COMMAND `command` to the service window
  };
  Kind kind = kNothing;
  std::string characters;
  int command = 0;
};

class ShortcutCollector {
 public:
  // Room for 199 characters, as the store's shortcut buffer had; characters
  // typed beyond that in one chord are dropped, the chord goes on.
  static constexpr std::size_t kMaxCharacters = 199;

  static constexpr unsigned kLeftShift = 0xA0;
  static constexpr unsigned kLeftCtrl = 0xA2;
  static constexpr unsigned kEscape = 27;
  static constexpr unsigned kInsert = 45;
  static constexpr unsigned kKeypadMultiply = 106;
  static constexpr unsigned kKeypadPlus = 107;
  static constexpr unsigned kKeypadMinus = 109;
  static constexpr unsigned kKeypadDivide = 111;

  void KeyDown(unsigned virtualKey);
  ChordAction KeyUp(unsigned virtualKey, const ModuleKeys& keys);

  // Forgets both modifiers and any chord in progress: used when a key-up
  // may have been lost (session locked, hooks put back), so no chord sticks.
  void Reset();

  bool ctrlDown() const { return ctrlDown_; }
  bool shiftDown() const { return shiftDown_; }
  bool collecting() const { return collecting_; }
  // The characters of the chord in progress, or of the last one.
  const std::string& characters() const { return characters_; }

 private:
  bool ctrlDown_ = false;
  bool shiftDown_ = false;
  bool collecting_ = false;
  std::string characters_;
};

}  // namespace sentrix
