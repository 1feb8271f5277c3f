// What Sentrix tells the user while the command store cannot be opened:
// the tray tip and the one balloon, with a short reason taken from the
// last error Storelink gave with its failed open.
#pragma once

#include <cstdint>
#include <string>

namespace sentrix {

// The system error numbers Storelink's open reports (and the one Sentrix
// sets itself when Storelink.dll or its export is missing).
namespace store_error {
inline constexpr uint32_t kFileNotFound = 2;       // kernel.mdb is not there
inline constexpr uint32_t kNotReady = 21;          // the store is not open
inline constexpr uint32_t kGeneralFailure = 31;    // any other failure
inline constexpr uint32_t kInvalidPassword = 86;   // the key setting is missing or wrong
inline constexpr uint32_t kModuleNotFound = 126;   // Storelink.dll could not be used
inline constexpr uint32_t kBusy = 170;             // another program holds it locked
}  // namespace store_error

// The tip of the tray icon while all is well.
inline constexpr const char* kNormalTip = "Orvane";
// The shell shows at most 127 characters of a tip.
inline constexpr size_t kTipRoom = 127;

// A few words on why the open failed, e.g. "kernel.mdb is missing".
std::string StoreTroubleReason(uint32_t error);
// "Orvane: the command store cannot be opened (<reason>)".
std::string StoreTroubleTip(uint32_t error);
// The balloon's text, said once when the store is first found closed.
std::string StoreTroubleBalloon(uint32_t error);
// The log viewer's message when Storelink could not list a period that
// was valid, e.g. "The log cannot be listed: Storelink.dll is missing."
std::string LogTroubleText(uint32_t error);

}  // namespace sentrix
