// Sentrix's option set: eleven on/off switches kept as 32-bit values by the
// settings library, read once at start and written once at shutdown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace sentrix {

enum class Option {
  OnStartup,
  keyboardAnim,
  hasRegSuccess,
  BeepOn,
  DragDrop,
  AltInsert,
  AltPlus,
  AltMinus,
  AltDivide,
  AltMultiply,
  ThemeActive,
};
inline constexpr int kOptionCount = 11;

// The registry value name of an option.
const char* OptionName(Option option);

class SentrixOptions {
 public:
  // Reads a value by name; an absent or unreadable value gives 0.
  using Reader = std::function<uint32_t(const char* name)>;
  using Writer = std::function<void(const char* name, uint32_t value)>;

  bool On(Option option) const { return values_[Index(option)] != 0; }
  // The in-memory value: 1 (on) or 0 (off).
  uint32_t Value(Option option) const { return values_[Index(option)]; }
  void Set(Option option, bool on) { values_[Index(option)] = on ? 1 : 0; }
  // Inverts the option and returns its new state.
  bool Toggle(Option option);

  // Reads every option in the load order; a non-zero value is on.
  void Load(const Reader& read);
  // Writes every option in the save order.
  void Save(const Writer& write) const;

  // The orders in which the options are read and written.
  static const std::array<Option, kOptionCount>& LoadOrder();
  static const std::array<Option, kOptionCount>& SaveOrder();

 private:
  static int Index(Option option) { return static_cast<int>(option); }
  std::array<uint32_t, kOptionCount> values_{};
};

}  // namespace sentrix
