// The log viewer, "Orvane Log": two period edits prefilled with the
// current time, and the runs of the period listed by Storelink's CListLog,
// oldest first, in the order it hands them over.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "sentrix/app/dialog_slot.h"

namespace sentrix {

// At most this many characters of each edit are passed on.
inline constexpr size_t kPeriodTextLimit = 19;

inline constexpr const wchar_t* kInvalidDateText = L"You typed an invalid date";

// Lists the runs of a period into a list box: the period strings in the
// system code page, as CListLog reads them. False with Storelink's reason
// (a store_error number) when it could not list.
using LogLister = std::function<bool(HWND listBox, const std::string& from, const std::string& to, uint32_t& error)>;

struct LogListing {
  enum class Outcome { kListed, kInvalidDate, kFailed };
  Outcome outcome = Outcome::kListed;
  uint32_t error = 0;  // with kFailed
  bool fromInvalid = false, toInvalid = false;  // with kInvalidDate: which of them
};

// kInvalidDateText naming the date (or dates) that could not be read, as
// typed, and the form it must take.
std::wstring InvalidDateText(const LogListing& listing, const std::wstring& from, const std::wstring& to);

// The viewer's listing: the list is emptied, the period is checked with
// Storelink's own period rules (so that a rejected date is told apart from
// a store that fails), and the list fills with its redraw off.
LogListing ListPeriod(HWND listBox, const std::string& from, const std::string& to, const LogLister& lister);

// The first kPeriodTextLimit characters of an edit (a surrogate pair is not
// cut in half), in the system code page.
std::string PeriodTextOf(HWND edit);

// Opens the viewer as a modal dialog owned by `owner` and returns when it
// ends; while it is open `slot` holds it. The message boxes it shows are
// owned by the dialog.
void ShowLogViewer(HINSTANCE instance, HWND owner, const LogLister& lister, DialogSlot& slot);

}  // namespace sentrix
