// The exports of Storelink.dll. Each converts its byte strings between the
// system code page and the store's UTF-8, takes the local time once, and
// hands over to the one store object of the process. No exception leaves
// an export: failures come back as results.
#include <windows.h>

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "common/win32/paths.h"
#include "common/win32/store_key.h"
#include "common/win32/text.h"
#include "storelink/core/store_connection.h"
#include "storelink/dll/critical_section_lock.h"
#include "storelink/dll/win32_glue.h"
#include "storelink/storelink.h"

namespace {

// The store object: made when the library is loaded, gone when it is
// unloaded (closing any connection still held).
struct StoreObject {
  storelink::CriticalSectionLock lock;
  storelink::StoreConnection connection{lock};
};
StoreObject g_store;

// A C string from the caller, null read as empty.
std::string FromCaller(const char* text) { return text ? common::FromAnsi(text) : std::string(); }

void ClearIds(char* ids) {
  if (ids) std::memset(ids, 0, 4);
}

// The resident service shows no store errors; a debugger or log viewer can.
void Report() noexcept {
  try {
    OutputDebugStringW((L"Storelink: " + common::Widen(g_store.connection.lastError()) + L"\n").c_str());
  } catch (...) {
  }
}

int Result(bool ok) noexcept {
  if (!ok) Report();
  return ok ? 1 : 0;
}

}  // namespace

extern "C" {

int WINAPI COpenDatabase() noexcept {
  try {
    // KERNEL.MDB in the folder of this library's own file.
    const std::wstring folder = common::ModuleFolder(common::ThisModule());
    return Result(g_store.connection.Open([&] { return common::OpenStoreIn(folder, L"KERNEL.MDB"); }));
  } catch (...) {
    return 0;
  }
}

int WINAPI CCloseDatabase() noexcept {
  g_store.connection.Close();
  return 1;
}

int WINAPI CExistsCommand(const char* shortcut, char* ids) noexcept {
  ClearIds(ids);
  try {
    // A shortcut no command has is the usual answer, not a failure to report.
    return g_store.connection.ExistsCommand(FromCaller(shortcut), ids) ? 1 : 0;
  } catch (...) {
    ClearIds(ids);
    return 0;
  }
}

int WINAPI CAdjustScheduledTimes() noexcept {
  try {
    return Result(g_store.connection.AdjustScheduledTimes(storelink::LocalNow()));
  } catch (...) {
    return 0;
  }
}

int WINAPI CGatherScheduledCommands(char* ids) noexcept {
  ClearIds(ids);
  try {
    return Result(
        g_store.connection.GatherScheduledCommands(storelink::LocalNow(), ids, storelink::api::kDueIdsSize));
  } catch (...) {
    ClearIds(ids);
    return 0;
  }
}

int WINAPI CListLog(HWND listBox, const char* from, const char* to) noexcept {
  try {
    const auto now = storelink::LocalNow();
    // The period strings are read as the caller's bytes: their fields stand
    // at fixed places of a single-byte string, which a conversion to UTF-8
    // would move wherever a separator is not ASCII.
    const std::string_view fromText = from ? from : "", toText = to ? to : "";
    if (!IsWindow(listBox)) return 0;
    return g_store.connection.ListLog(fromText, toText, now,
                                      [listBox](const std::string& line) { storelink::AddListBoxLine(listBox, line); })
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

int WINAPI CAddSpecialCommand(int /*kind*/, const char* name, const char* path, int count) noexcept {
  try {
    return Result(g_store.connection.AddSpecialCommand(FromCaller(name), FromCaller(path), count));
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
