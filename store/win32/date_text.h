// The store's moments ("YYYY-MM-DD HH:MM:SS") as the user reads them: in
// the user's short date and short time formats.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace store {

// Each day and each minute of the day is formatted once: a list of years of
// runs costs a few thousand calls to the system, not two per row.
class ShortDateTime {
 public:
  // The shown text (UTF-8); a text that is no moment is shown as it is.
  std::string operator()(std::string_view stored);
  // Forgets what was formatted: the user may have changed the regional
  // settings.
  void Forget();

 private:
  std::unordered_map<int, std::string> days_;
  std::unordered_map<int, std::string> minutes_;
  std::wstring timePicture_;
  bool pictureRead_ = false;
};

}  // namespace store
