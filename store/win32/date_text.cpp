#include "store/win32/date_text.h"

#include <windows.h>

#include "common/win32/text.h"
#include "store/datetime.h"

namespace store {

std::string ShortDateTime::operator()(std::string_view stored) {
  const auto moment = ParseDateTime(stored);
  if (!moment) return std::string(stored);
  if (!pictureRead_) {
    // The user's short time format; the long one without seconds where the
    // system has none.
    pictureRead_ = true;
    wchar_t picture[80] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SSHORTTIME, picture, 80) > 0) timePicture_ = picture;
  }
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(moment->year);
  st.wMonth = static_cast<WORD>(moment->month);
  st.wDay = static_cast<WORD>(moment->day);
  st.wHour = static_cast<WORD>(moment->hour);
  st.wMinute = static_cast<WORD>(moment->minute);

  const int day = moment->year * 10000 + moment->month * 100 + moment->day;
  auto d = days_.find(day);
  if (d == days_.end()) {
    wchar_t text[96] = {};
    if (GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, text, 96, nullptr) <= 0) text[0] = 0;
    d = days_.emplace(day, common::Narrow(text)).first;
  }
  const int minute = moment->hour * 60 + moment->minute;
  auto m = minutes_.find(minute);
  if (m == minutes_.end()) {
    wchar_t text[96] = {};
    const bool pictured = !timePicture_.empty() &&
                          GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, timePicture_.c_str(), text, 96) > 0;
    if (!pictured && GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, text, 96) <= 0)
      text[0] = 0;
    m = minutes_.emplace(minute, common::Narrow(text)).first;
  }
  if (d->second.empty() && m->second.empty()) return std::string(stored);
  std::string shown = d->second;
  if (!shown.empty() && !m->second.empty()) shown += ' ';
  return shown.append(m->second);
}

void ShortDateTime::Forget() {
  days_.clear();
  minutes_.clear();
  timePicture_.clear();
  pictureRead_ = false;
}

}  // namespace store
