#include "sentrix/app/core/store_trouble.h"

namespace sentrix {

std::string StoreTroubleReason(uint32_t error) {
  switch (error) {
    case store_error::kFileNotFound: return "kernel.mdb is missing";
    case store_error::kBusy: return "another program has it locked";
    case store_error::kInvalidPassword: return "its key is missing or wrong";
    case store_error::kModuleNotFound: return "Storelink.dll is missing";
    case store_error::kNotReady: return "it is not ready";
    case store_error::kGeneralFailure: return "it could not be read";
    case 0: return "no reason given";
    default: return "error " + std::to_string(error);
  }
}

std::string StoreTroubleTip(uint32_t error) {
  return "Orvane: the command store cannot be opened (" + StoreTroubleReason(error) + ")";
}

std::string StoreTroubleBalloon(uint32_t error) {
  return "The command store cannot be opened (" + StoreTroubleReason(error) +
         "). Shortcuts and schedules work again once it opens.";
}

std::string LogTroubleText(uint32_t error) {
  std::string reason;
  switch (error) {
    case store_error::kFileNotFound: reason = "kernel.mdb is missing"; break;
    case store_error::kBusy: reason = "another program has the command store locked; try again in a moment"; break;
    case store_error::kInvalidPassword: reason = "the command store's key is missing or wrong"; break;
    case store_error::kModuleNotFound: reason = "Storelink.dll is missing"; break;
    case store_error::kNotReady: reason = "the command store is not open"; break;
    default: reason = "the command store could not be read"; break;
  }
  return "The log cannot be listed: " + reason + ".";
}

}  // namespace sentrix
