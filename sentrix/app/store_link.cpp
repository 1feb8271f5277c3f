#include "sentrix/app/store_link.h"

#include <array>

#include "common/win32/text.h"

namespace sentrix {

namespace {

// Buffers Storelink writes id lists into; the last byte always stays NUL.
constexpr size_t kIdsSize = 200;
static_assert(kIdsSize == storelink::api::kDueIdsSize);

std::string TextOf(const std::array<char, kIdsSize>& buffer) {
  size_t n = 0;
  while (n + 1 < buffer.size() && buffer[n]) ++n;
  return std::string(buffer.data(), n);
}

}  // namespace

StoreLink::StoreLink(const std::wstring& folder) {
  const std::wstring path = folder + storelink::api::kLibraryFile;
  module_.reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  open_ = Bind<storelink::api::OpenDatabaseFn>(storelink::api::kOpenDatabase);
  close_ = Bind<storelink::api::CloseDatabaseFn>(storelink::api::kCloseDatabase);
  exists_ = Bind<storelink::api::ExistsCommandFn>(storelink::api::kExistsCommand);
  adjust_ = Bind<storelink::api::AdjustScheduledTimesFn>(storelink::api::kAdjustScheduledTimes);
  gather_ = Bind<storelink::api::GatherScheduledCommandsFn>(storelink::api::kGatherScheduledCommands);
  addSpecial_ = Bind<storelink::api::AddSpecialCommandFn>(storelink::api::kAddSpecialCommand);
  listLog_ = Bind<storelink::api::ListLogFn>(storelink::api::kListLog);
  count_ = Bind<storelink::api::CountCommandsFn>(storelink::api::kCountCommands);
}

StoreResult StoreLink::ResultOf(int result) {
  const DWORD error = GetLastError();
  if (result != 0) {
    lastError_ = 0;
    return StoreResult::kDone;
  }
  lastError_ = error;
  if (error == ERROR_BUSY) return StoreResult::kBusy;
  return StoreResult::kFailed;
}

StoreResult StoreLink::OpenDatabase() {
  if (!open_) {
    lastError_ = ERROR_MOD_NOT_FOUND;
    return StoreResult::kFailed;
  }
  SetLastError(0);
  return ResultOf(open_());
}

bool StoreLink::CloseDatabase() { return close_ && close_() != 0; }

StoreResult StoreLink::AdjustScheduledTimes() {
  if (!adjust_) return StoreResult::kFailed;
  SetLastError(0);
  return ResultOf(adjust_());
}

StoreResult StoreLink::CountCommands(int32_t& count) {
  count = 0;
  if (!count_) return StoreResult::kFailed;
  int found = 0;
  SetLastError(0);
  const StoreResult result = ResultOf(count_(&found));
  if (result == StoreResult::kDone) count = found;
  return result;
}

bool StoreLink::ListLog(HWND listBox, const std::string& from, const std::string& to) {
  if (!listLog_) {
    lastError_ = ERROR_MOD_NOT_FOUND;
    return false;
  }
  SetLastError(0);
  return ResultOf(listLog_(listBox, from.c_str(), to.c_str())) == StoreResult::kDone;
}

StoreResult StoreLink::ExistsCommand(const std::string& shortcut, std::string& ids) {
  ids.clear();
  if (!exists_) return StoreResult::kFailed;
  std::array<char, kIdsSize> buffer{};
  SetLastError(0);
  const int found = exists_(shortcut.c_str(), buffer.data());
  const DWORD error = GetLastError();
  buffer.back() = '\0';
  ids = TextOf(buffer);
  if (found != 0) return StoreResult::kDone;
  // No command holds the shortcut: Storelink says so with no error.
  if (error == 0 || error == ERROR_NOT_FOUND) return StoreResult::kNone;
  SetLastError(error);
  return ResultOf(0);
}

StoreResult StoreLink::GatherScheduledCommands(std::string& ids) {
  ids.clear();
  if (!gather_) return StoreResult::kFailed;
  std::array<char, kIdsSize> buffer{};
  SetLastError(0);
  const StoreResult result = ResultOf(gather_(buffer.data()));
  buffer.back() = '\0';
  if (result == StoreResult::kDone) ids = TextOf(buffer);
  return result;
}

StoreResult StoreLink::AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) {
  if (!addSpecial_) return StoreResult::kFailed;
  SetLastError(0);
  return ResultOf(addSpecial_(2, name.c_str(), path.c_str(), count));
}

}  // namespace sentrix
