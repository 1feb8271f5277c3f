// The program's texts: the string table, and the last run of a command in
// the user's short date and time format.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <unordered_map>

namespace maintenance {

// A text of the program's string table ("" when it has none).
std::wstring Text(UINT id);

// Formats the store's moments ("YYYY-MM-DD HH:MM:SS") in the user's short
// date and short time. Each day and each minute of the day is formatted
// once: a list of years of runs costs a few thousand calls, not two per row.
class LastRunFormat {
 public:
  // The shown text; a text that is no moment is shown as it is.
  std::string operator()(std::string_view stored);
  // The user changed the regional settings.
  void Forget();

 private:
  std::unordered_map<int, std::string> days_;
  std::unordered_map<int, std::string> minutes_;
  std::wstring timePicture_;
  bool pictureRead_ = false;
};

}  // namespace maintenance
