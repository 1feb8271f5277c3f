#include "sentrix/engine/shortcut_lookups.h"

#include <utility>
#include <vector>

#include "common/win32/text.h"
#include "sentrix/engine/engine_messages.h"

namespace sentrix {

ShortcutLookups* ShortcutLookups::current_ = nullptr;

ShortcutLookups::ShortcutLookups(HWND window, Host& host, EngineTimings timings,
                                 std::function<void(const std::string& ids)> run)
    : window_(window), host_(host), timings_(timings), run_(std::move(run)), pending_(timings.lookupGiveUpMs) {
  current_ = this;
}

ShortcutLookups::~ShortcutLookups() {
  Clear();
  if (current_ == this) current_ = nullptr;
}

void ShortcutLookups::RetryTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (!current_) return;
  try {
    current_->Retry();
  } catch (...) {
  }
}

// Every chord waits its turn behind those still waiting for the store, so
// shortcuts run in the order they were typed.
void ShortcutLookups::LookUp(const std::string& characters) {
  if (!pending_.Add(characters, GetTickCount())) {
    host_.ReportTrouble(common::Widen(RefusedText(characters)));
    return;
  }
  Retry();
}

void ShortcutLookups::Clear() {
  KillTimer(window_, kLookupRetryTimerId);
  pending_.Clear();
}

void ShortcutLookups::Retry() {
  const std::vector<PendingLookups::GivenUp> givenUp =
      pending_.Retry(GetTickCount(), [this](const std::string& characters) { return LookUpOnce(characters); });
  if (pending_.empty()) {
    KillTimer(window_, kLookupRetryTimerId);
  } else {
    SetTimer(window_, kLookupRetryTimerId, timings_.lookupRetryMs, &RetryTimerProc);
  }
  if (!givenUp.empty()) host_.ReportTrouble(common::Widen(GivenUpText(givenUp, timings_.lookupGiveUpMs)));
}

StoreResult ShortcutLookups::LookUpOnce(const std::string& characters) {
  std::string ids;
  const StoreResult result = host_.Store().ExistsCommand(characters, ids);
  if (result == StoreResult::kDone) run_(ids);
  return result;
}

}  // namespace sentrix
