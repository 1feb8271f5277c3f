#include "sentrix/app/core/options.h"

namespace sentrix {

const char* OptionName(Option option) {
  switch (option) {
    case Option::OnStartup: return "OnStartup";
    case Option::keyboardAnim: return "keyboardAnim";
    case Option::hasRegSuccess: return "hasRegSuccess";
    case Option::BeepOn: return "BeepOn";
    case Option::DragDrop: return "DragDrop";
    case Option::AltInsert: return "AltInsert";
    case Option::AltPlus: return "AltPlus";
    case Option::AltMinus: return "AltMinus";
    case Option::AltDivide: return "AltDivide";
    case Option::AltMultiply: return "AltMultiply";
    case Option::ThemeActive: return "ThemeActive";
  }
  return "";
}

bool SentrixOptions::Toggle(Option option) {
  Set(option, !On(option));
  return On(option);
}

const std::array<Option, kOptionCount>& SentrixOptions::LoadOrder() {
  static const std::array<Option, kOptionCount> order = {
      Option::OnStartup, Option::hasRegSuccess, Option::keyboardAnim, Option::BeepOn,
      Option::DragDrop,  Option::AltInsert,     Option::AltPlus,      Option::AltMinus,
      Option::AltDivide, Option::AltMultiply,   Option::ThemeActive};
  return order;
}

const std::array<Option, kOptionCount>& SentrixOptions::SaveOrder() {
  static const std::array<Option, kOptionCount> order = {
      Option::OnStartup, Option::keyboardAnim, Option::hasRegSuccess, Option::BeepOn,
      Option::DragDrop,  Option::AltInsert,    Option::AltPlus,       Option::AltMinus,
      Option::AltDivide, Option::AltMultiply,  Option::ThemeActive};
  return order;
}

void SentrixOptions::Load(const Reader& read) {
  for (Option option : LoadOrder()) Set(option, read(OptionName(option)) != 0);
}

void SentrixOptions::Save(const Writer& write) const {
  for (Option option : SaveOrder()) write(OptionName(option), Value(option));
}

}  // namespace sentrix
