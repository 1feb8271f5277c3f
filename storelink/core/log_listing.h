// The runs of a period, as the log viewer lists them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "store/database.h"
#include "store/datetime.h"
#include "storelink/core/period.h"

namespace storelink {

// "2026/03/07 08:05:12 - open mail"
std::string FormatLogLine(const store::DateTime& time, std::string_view command);

// Hands the line of every run within the period to `add`, in ascending
// time. A time that does not read as a date is passed over.
void ListLog(const store::Database& db, const Period& period, const std::function<void(const std::string&)>& add);

}  // namespace storelink
