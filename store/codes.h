// Code values of the Commands table.
#pragma once

#include <optional>
#include <string_view>

namespace store {

// Commands.type
enum CommandType : int {
  kSimpleCommand = 0,
  kGroupCommand = 1,
  kProspect = 2,
  kHiddenProspect = 3,
  kModuleCommand = 4,
};

// Commands.typeMainObject; 4 to 33 are shell special folders.
enum MainObjectKind : int {
  kApplication = 0,
  kFolder = 1,
  kFile = 2,
  kBatchFile = 3,
  kFirstSpecialFolder = 4,
  kLastSpecialFolder = 33,
};

// Commands.typeParameter (null = none)
enum ParameterKind : int {
  kParameterText = 0,
  kParameterFilesOfFolder = 1,
  kParameterFile = 2,
};

struct MainObjectInfo {
  int code;
  std::string_view name;  // as the editor lists it
  int shellFolder;        // shell special-folder number; -1 for the path kinds
};

inline constexpr MainObjectInfo kMainObjects[] = {
    {0, "Application", -1},
    {1, "Folder", -1},
    {2, "File", -1},
    {3, "Batch File", -1},
    {4, "Application Data Folder", 26},
    {5, "Recycle Bin", 10},
    {6, "Common Application Data Folder", 35},
    {7, "Common Desktop Folder", 25},
    {8, "Common Favorites Folder", 31},
    // Opens the common Programs menu folder, whatever the name says.
    {9, "Common Program Files Folder", 23},
    {10, "Common Start Menu Folder", 22},
    {11, "Common Startup Folder", 24},
    {12, "Control Panel", 3},
    {13, "Cookies Folder", 33},
    {14, "Desktop", 0},
    {15, "Desktop Folder", 16},
    {16, "Drives", 17},
    {17, "Favorites", 6},
    {18, "Fonts Folder", 20},
    {19, "History", 34},
    {20, "Internet Cache Folder", 32},
    {21, "My Pictures", 39},
    {22, "Network Neighborhood", 19},
    {23, "My Network Places", 18},
    {24, "My Documents", 5},
    {25, "Printers", 4},
    {26, "Printers Neighborhood", 27},
    {27, "Program Files Folder", 38},
    {28, "Recent Folder", 8},
    {29, "SendTo Folder", 9},
    {30, "Start Menu Folder", 11},
    {31, "Startup Folder", 7},
    {32, "System Folder", 37},
    {33, "Windows Folder", 36},
};

inline constexpr std::optional<int> ShellFolderOf(int code) {
  if (code < kFirstSpecialFolder || code > kLastSpecialFolder) return std::nullopt;
  return kMainObjects[code].shellFolder;
}

struct ParameterInfo {
  std::optional<int> code;
  std::string_view name;
};

inline constexpr ParameterInfo kParameterKinds[] = {
    {std::nullopt, "(None)"},
    {0, "Text"},
    {1, "Files Of Folder"},
    {2, "File"},
};

}  // namespace store
