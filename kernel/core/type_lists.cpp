#include "kernel/core/type_lists.h"

namespace kernel {

const std::array<std::string_view, 34>& ObjectTypeEntries() {
  static constexpr std::array<std::string_view, 34> entries = {
      "Application",
      "Folder",
      "File",
      "Batch File",
      "Control Panel",
      "Desktop",
      "Favorites",
      "Printers",
      "Recycle Bin",
      "Drives",
      "Network Neighborhood",
      "History",
      "My Network Places",
      "My Documents",
      "My Pictures",
      "Program Files Folder",
      "Recent Folder",
      "SendTo Folder",
      "Start Menu Folder",
      "Startup Folder",
      "System Folder",
      "Windows Folder",
      "Desktop Folder",
      "Cookies Folder",
      "Fonts Folder",
      "Internet Cache Folder",
      "Application Data Folder",
      "Common Application Data Folder",
      "Common Desktop Folder",
      "Common Favorites Folder",
      "Common Program Files Folder",
      "Common Start Menu Folder",
      "Common Startup Folder",
      "Printers Neighborhood",
  };
  return entries;
}

std::optional<int> ObjectTypeCode(std::string_view entry) {
  for (const auto& info : store::kMainObjects)
    if (info.name == entry) return info.code;
  return std::nullopt;
}

std::string_view ObjectTypeEntry(int code) {
  for (const auto& info : store::kMainObjects)
    if (info.code == code) return info.name;
  return {};
}

const std::array<std::string_view, 4>& ParameterTypeEntries() {
  static constexpr std::array<std::string_view, 4> entries = {"(None)", "Text", "Files Of Folder", "File"};
  return entries;
}

const store::ParameterInfo* ParameterTypeOf(std::string_view entry) {
  for (const auto& info : store::kParameterKinds)
    if (info.name == entry) return &info;
  return nullptr;
}

}  // namespace kernel
