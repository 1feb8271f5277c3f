#include "sentrix/engine/command_lines.h"

#include <cstdlib>

namespace sentrix {

std::wstring PromptorCommandLine(std::string_view ids) {
  std::wstring line(12, L' ');
  // Id lists are ASCII ("-", digits).
  for (char c : ids) line.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return line;
}

std::wstring KernelWizardCommandLine(std::wstring_view programPath, std::wstring_view windowTitle) {
  std::wstring line(8, L' ');
  line.append(programPath);
  line.push_back(L';');
  line.append(windowTitle);
  return line;
}

bool IsProgramModule(std::wstring_view fileName) {
  if (fileName.size() < 3) return false;
  const wchar_t c = fileName[fileName.size() - 3];
  return c == L'e' || c == L'E';
}

unsigned WheelArrowKey(uint32_t mouseData) {
  const int16_t delta = static_cast<int16_t>(static_cast<uint16_t>(mouseData >> 16));
  return delta < 0 ? 40u : 38u;
}

std::vector<int32_t> ParseIdList(std::string_view ids) {
  std::vector<int32_t> result;
  size_t i = 0;
  while (i < ids.size()) {
    if (ids[i] != '-') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    int64_t value = 0;
    while (j < ids.size() && ids[j] >= '0' && ids[j] <= '9' && value <= INT32_MAX) {
      value = value * 10 + (ids[j] - '0');
      ++j;
    }
    const bool digits = j > i + 1;
    const bool ended = j == ids.size() || ids[j] == '-';
    if (digits && ended && value > 0 && value <= INT32_MAX) result.push_back(static_cast<int32_t>(value));
    // Skip the rest of a malformed part up to the next dash.
    while (j < ids.size() && ids[j] != '-') ++j;
    i = j;
  }
  return result;
}

std::vector<std::wstring> PromptorCommandLines(const std::vector<int32_t>& ids) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (int32_t id : ids) {
    std::string part = std::to_string(id);
    part.insert(part.begin(), '-');
    if (line.empty()) line = PromptorCommandLine("");
    if (line.size() > 12 && line.size() + part.size() > kMaxCommandLine) {
      lines.push_back(line);
      line = PromptorCommandLine("");
    }
    for (char c : part) line.push_back(static_cast<wchar_t>(c));
  }
  if (line.size() > 12) lines.push_back(line);
  return lines;
}

}  // namespace sentrix
