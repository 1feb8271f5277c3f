// Storelink.dll as Sentrix uses it: loaded from the programs' folder and
// bound by its decorated export names; names and paths go over as UTF-8. A missing library or export makes
// the calls fail quietly, as Storelink's own failures do.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/handles.h"
#include "sentrix/engine/engine.h"
#include "storelink/storelink.h"

namespace sentrix {

class StoreLink : public StoreAccess {
 public:
  // `folder` ends with a backslash.
  explicit StoreLink(const std::wstring& folder);
  StoreLink(const StoreLink&) = delete;
  StoreLink& operator=(const StoreLink&) = delete;

  bool loaded() const { return module_.valid(); }

  // kDone when the store opened; otherwise why not (see StoreResultOf).
  StoreResult OpenDatabase();
  bool CloseDatabase();
  StoreResult AdjustScheduledTimes();
  // CCountCommands: how many commands the user has (prospects not counted).
  StoreResult CountCommands(int32_t& count);
  // CListLog: the period strings are bytes of the system code page. False
  // with the reason in lastError() (ERROR_MOD_NOT_FOUND without the export).
  bool ListLog(HWND listBox, const std::string& from, const std::string& to);
  // The last error Storelink gave with its latest failed call (0 when none).
  DWORD lastError() const { return lastError_; }

  // StoreAccess, for the engine.
  StoreResult ExistsCommand(const std::string& shortcut, std::string& ids) override;
  StoreResult GatherScheduledCommands(std::string& ids) override;
  StoreResult AddSpecialCommand(const std::string& name, const std::string& path, int32_t count) override;

 private:
  template <typename Fn>
  Fn Bind(const char* name) const {
    return module_ ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_.get(), name))) : nullptr;
  }

  // A 1-or-0 export result with the thread's last error, as Storelink sets it.
  StoreResult ResultOf(int result);

  common::Library module_;
  DWORD lastError_ = 0;
  storelink::api::OpenDatabaseFn open_ = nullptr;
  storelink::api::CloseDatabaseFn close_ = nullptr;
  storelink::api::ExistsCommandFn exists_ = nullptr;
  storelink::api::AdjustScheduledTimesFn adjust_ = nullptr;
  storelink::api::GatherScheduledCommandsFn gather_ = nullptr;
  storelink::api::AddSpecialCommandFn addSpecial_ = nullptr;
  storelink::api::ListLogFn listLog_ = nullptr;
  storelink::api::CountCommandsFn count_ = nullptr;
};

}  // namespace sentrix
