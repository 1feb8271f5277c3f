#include "kernel/core/command_line.h"

#include <limits>
#include <optional>

#include "common/program_path.h"
#include "common/text_rules.h"

namespace kernel {

namespace {

using common::IsBlank;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The whole number at the start of text (blanks and a sign allowed before
// it); nothing when there is no digit or it does not fit 32 bits.
std::optional<int32_t> LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
  int64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (!overflow) value = value * 10 + (text[i] - '0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) overflow = true;
  }
  if (negative) value = -value;
  if (overflow || value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

bool HasInvalidCharacter(std::string_view text) {
  // Byte length is enough: an apostrophe and anything else are two characters.
  return text.size() > 1 && text.find('\'') != std::string_view::npos;
}

bool HasNoWildcard(std::string_view text) { return text.find('*') == std::string_view::npos; }

bool IsNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == digits) return false;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i == text.size();
}

std::string ModuleProgramPath(std::string_view commandLine, std::string_view programFolder) {
  if (commandLine == kMaintenanceTitle) return std::string(programFolder) + "\\Maintenance.exe";
  if (commandLine == kProspectsTitle) return std::string(programFolder) + "\\Prospects.exe";
  return {};
}

std::string ModuleCommandPath(std::string_view commandLine, std::string_view programFolder) {
  return common::AsciiLowered(ModuleProgramPath(commandLine, programFolder));
}

StartRequest ClassifyCommandLine(std::string_view commandLine) {
  StartRequest r;
  if (commandLine.empty()) return r;
  r.startedWithCommandLine = true;
  r.alter = commandLine.substr(0, 2) == "M=";
  if (commandLine.substr(0, 2) == "M=" || commandLine.substr(0, 2) == "P=") commandLine.remove_prefix(2);
  r.commandLine = std::string(commandLine);
  r.commandLineIsProgram = common::NamesProgram(commandLine);

  if (IsNumber(commandLine)) {
    r.target = StartTarget::EditCommand;
    r.commandId = LeadingNumber(commandLine).value_or(0);
  } else if (HasInvalidCharacter(commandLine)) {
    r.target = StartTarget::InvalidCharacter;
  } else if (commandLine == kMaintenanceTitle || commandLine == kProspectsTitle) {
    r.target = StartTarget::ScheduleModule;
  } else if (commandLine.substr(0, kSchedulePrefix.size()) == kSchedulePrefix) {
    // The number the rest begins with, as far as it goes; 0 when none.
    r.target = StartTarget::ScheduleCommand;
    r.commandId = LeadingNumber(commandLine.substr(kSchedulePrefix.size())).value_or(0);
  } else {
    r.target = StartTarget::ResourceWizard;
  }
  return r;
}

}  // namespace kernel
