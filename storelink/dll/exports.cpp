// The exports of Storelink.dll. Each takes its strings as UTF-8, as the
// store holds them, takes the local time once, and
// hands over to the one store object of the process. No exception leaves
// an export: failures come back as results and the thread's last error.
#include <windows.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "common/win32/paths.h"
#include "common/win32/text.h"
#include "store/win32/store_key.h"
#include "storelink/core/store_connection.h"
#include "storelink/dll/critical_section_lock.h"
#include "storelink/dll/win32_glue.h"
#include "storelink/storelink.h"

namespace {

using storelink::Failure;

// Storelink gives up on a store that another program holds for longer
// than this: the resident service's hooks and timers must not wait, and it
// calls again a few seconds later.
constexpr std::chrono::milliseconds kBusyTimeout{250};

// The store object: made when the library is loaded, gone when it is
// unloaded (closing any connection still held).
struct StoreObject {
  storelink::CriticalSectionLock lock;
  storelink::StoreConnection connection{lock};
};
StoreObject g_store;

// A UTF-8 C string from the caller, null read as empty.
std::string FromCaller(const char* text) { return text ? std::string(text) : std::string(); }

void ClearIds(char* ids) {
  if (ids) std::memset(ids, 0, 4);
}

// What an export gives back: its result, and the thread's last error that
// tells its caller why a 0 came back.
struct Outcome {
  int result;
  DWORD error;
};

DWORD LastErrorOf(Failure failure) {
  switch (failure) {
    case Failure::kNone: return 0;
    case Failure::kBusy: return ERROR_BUSY;
    case Failure::kNotOpen: return ERROR_NOT_READY;
    case Failure::kMissing: return ERROR_FILE_NOT_FOUND;
    case Failure::kKeyRefused: return ERROR_INVALID_PASSWORD;
    case Failure::kFailed: break;
  }
  return ERROR_GEN_FAILURE;
}

// The resident service shows no store errors; a debugger or log viewer can.
void Report() noexcept {
  try {
    OutputDebugStringW((L"Storelink: " + common::Widen(g_store.connection.lastError()) + L"\n").c_str());
  } catch (...) {
  }
}

// The outcome of a connection operation that returned `ok`.
Outcome Of(bool ok) noexcept {
  if (ok) return {1, 0};
  const Failure failure = g_store.connection.lastFailure();
  if (failure != Failure::kNone) Report();
  return {0, LastErrorOf(failure)};
}

constexpr Outcome kFailedOutcome{0, ERROR_GEN_FAILURE};

// The last thing an export does: everything it made is gone by then, so
// nothing can change the last error after it is set.
int Finish(Outcome outcome) noexcept {
  SetLastError(outcome.error);
  return outcome.result;
}

// Opens KERNEL.MDB in the folder of this library's own file with the key
// setting and the short busy timeout.
store::Database OpenBesideThisLibrary() {
  return store::OpenStoreIn(common::ModuleFolder(common::ThisModule()), L"KERNEL.MDB", store::OpenOptions{kBusyTimeout});
}

Outcome OpenDatabase() noexcept {
  try {
    return Of(g_store.connection.Open(OpenBesideThisLibrary));
  } catch (...) {
    return kFailedOutcome;
  }
}

Outcome ExistsCommand(const char* shortcut, char* ids) noexcept {
  ClearIds(ids);
  try {
    return Of(g_store.connection.ExistsCommand(FromCaller(shortcut), ids));
  } catch (...) {
    ClearIds(ids);
    return kFailedOutcome;
  }
}

Outcome AdjustScheduledTimes() noexcept {
  try {
    return Of(g_store.connection.AdjustScheduledTimes(storelink::LocalNow()));
  } catch (...) {
    return kFailedOutcome;
  }
}

Outcome GatherScheduledCommands(char* ids) noexcept {
  ClearIds(ids);
  try {
    return Of(g_store.connection.GatherScheduledCommands(storelink::LocalNow(), ids, storelink::api::kDueIdsSize));
  } catch (...) {
    ClearIds(ids);
    return kFailedOutcome;
  }
}

Outcome ListLog(HWND listBox, const char* from, const char* to) noexcept {
  try {
    const auto now = storelink::LocalNow();
    // The period strings are read as the caller's bytes: their fields stand
    // at fixed places of a single-byte string, which a conversion to UTF-8
    // would move wherever a separator is not ASCII.
    const std::string_view fromText = from ? from : "", toText = to ? to : "";
    if (!IsWindow(listBox)) return kFailedOutcome;
    return Of(g_store.connection.ListLog(fromText, toText, now, [listBox](const std::string& line) {
      storelink::AddListBoxLine(listBox, line);
    }));
  } catch (...) {
    return kFailedOutcome;
  }
}

Outcome AddSpecialCommand(const char* name, const char* path, int count) noexcept {
  try {
    return Of(g_store.connection.AddSpecialCommand(FromCaller(name), FromCaller(path), count));
  } catch (...) {
    return kFailedOutcome;
  }
}

Outcome CountCommands(int* count) noexcept {
  if (count) *count = 0;
  if (!count) return kFailedOutcome;
  try {
    int32_t found = 0;
    const Outcome outcome = Of(g_store.connection.CountCommands(found));
    if (outcome.result) *count = found;
    return outcome;
  } catch (...) {
    return kFailedOutcome;
  }
}

}  // namespace

// Each export sets the thread's last error as the last thing before it
// returns: 0 with a 1, and with a 0 ERROR_BUSY (the store was held by
// another program past the short wait; nothing changed, try again),
// ERROR_NOT_READY (the store is not open), and for COpenDatabase
// ERROR_FILE_NOT_FOUND (no kernel.mdb), ERROR_INVALID_PASSWORD (no key
// setting, or its key does not open the store); ERROR_GEN_FAILURE for any
// other failure. CExistsCommand's 0 for a shortcut no command has comes
// with 0.
extern "C" {

int WINAPI COpenDatabase() noexcept { return Finish(OpenDatabase()); }

int WINAPI CCloseDatabase() noexcept {
  g_store.connection.Close();
  return Finish({1, 0});
}

int WINAPI CExistsCommand(const char* shortcut, char* ids) noexcept { return Finish(ExistsCommand(shortcut, ids)); }

int WINAPI CAdjustScheduledTimes() noexcept { return Finish(AdjustScheduledTimes()); }

int WINAPI CGatherScheduledCommands(char* ids) noexcept { return Finish(GatherScheduledCommands(ids)); }

int WINAPI CListLog(HWND listBox, const char* from, const char* to) noexcept {
  return Finish(ListLog(listBox, from, to));
}

int WINAPI CAddSpecialCommand(int /*kind*/, const char* name, const char* path, int count) noexcept {
  return Finish(AddSpecialCommand(name, path, count));
}

int WINAPI CCountCommands(int* count) noexcept { return Finish(CountCommands(count)); }

}  // extern "C"
