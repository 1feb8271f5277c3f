// Storelink.dll as Sentrix uses it: loaded from the programs' folder and
// bound by its decorated export names. A missing library or export makes
// the calls fail quietly, as Storelink's own failures do.
#pragma once

#include <windows.h>

#include <string>

#include "sentrix/engine/engine.h"
#include "storelink/storelink.h"

namespace sentrix {

class StoreLink : public StoreAccess {
 public:
  // `folder` ends with a backslash.
  explicit StoreLink(const std::wstring& folder);
  ~StoreLink() override;
  StoreLink(const StoreLink&) = delete;
  StoreLink& operator=(const StoreLink&) = delete;

  bool loaded() const { return module_ != nullptr; }

  bool OpenDatabase();
  bool CloseDatabase();
  bool AdjustScheduledTimes();

  // StoreAccess, for the engine.
  bool ExistsCommand(const std::string& shortcut, std::string& ids) override;
  std::string GatherScheduledCommands() override;
  void AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) override;

 private:
  template <typename Fn>
  Fn Bind(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

  HMODULE module_ = nullptr;
  storelink::api::OpenDatabaseFn open_ = nullptr;
  storelink::api::CloseDatabaseFn close_ = nullptr;
  storelink::api::ExistsCommandFn exists_ = nullptr;
  storelink::api::AdjustScheduledTimesFn adjust_ = nullptr;
  storelink::api::GatherScheduledCommandsFn gather_ = nullptr;
  storelink::api::AddSpecialCommandFn addSpecial_ = nullptr;
};

}  // namespace sentrix
