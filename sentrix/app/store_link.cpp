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
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  open_ = Bind<storelink::api::OpenDatabaseFn>(storelink::api::kOpenDatabase);
  close_ = Bind<storelink::api::CloseDatabaseFn>(storelink::api::kCloseDatabase);
  exists_ = Bind<storelink::api::ExistsCommandFn>(storelink::api::kExistsCommand);
  adjust_ = Bind<storelink::api::AdjustScheduledTimesFn>(storelink::api::kAdjustScheduledTimes);
  gather_ = Bind<storelink::api::GatherScheduledCommandsFn>(storelink::api::kGatherScheduledCommands);
  addSpecial_ = Bind<storelink::api::AddSpecialCommandFn>(storelink::api::kAddSpecialCommand);
}

StoreLink::~StoreLink() {
  if (module_) FreeLibrary(module_);
}

bool StoreLink::OpenDatabase() { return open_ && open_() != 0; }
bool StoreLink::CloseDatabase() { return close_ && close_() != 0; }
bool StoreLink::AdjustScheduledTimes() { return adjust_ && adjust_() != 0; }

bool StoreLink::ExistsCommand(const std::string& shortcut, std::string& ids) {
  ids.clear();
  if (!exists_) return false;
  std::array<char, kIdsSize> buffer{};
  const bool found = exists_(common::ToAnsi(shortcut).c_str(), buffer.data()) != 0;
  buffer.back() = '\0';
  ids = TextOf(buffer);
  return found;
}

std::string StoreLink::GatherScheduledCommands() {
  if (!gather_) return {};
  std::array<char, kIdsSize> buffer{};
  gather_(buffer.data());
  buffer.back() = '\0';
  return TextOf(buffer);
}

void StoreLink::AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) {
  if (addSpecial_) addSpecial_(2, common::ToAnsi(name).c_str(), common::ToAnsi(path).c_str(), count);
}

}  // namespace sentrix
