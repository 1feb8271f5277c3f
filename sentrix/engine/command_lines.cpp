#include "sentrix/engine/command_lines.h"

#include "common/id_list.h"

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

unsigned WheelArrowKey(uint32_t mouseData) {
  const int16_t delta = static_cast<int16_t>(static_cast<uint16_t>(mouseData >> 16));
  return delta < 0 ? 40u : 38u;
}

std::vector<std::wstring> PromptorCommandLines(const std::vector<int32_t>& ids) {
  std::vector<std::wstring> lines;
  std::wstring line;
  for (int32_t id : ids) {
    const std::string part = common::IdText(id);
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
