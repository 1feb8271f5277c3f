// Storelink.dll as its callers see it. The exports are standard-call
// functions under their decorated names; strings are zero-terminated UTF-8,
// the store's own encoding. Storelink and its one caller, Sentrix, are both
// ours, so the `char*` interface carries UTF-8 rather than the system code
// page, which cannot hold every path (a folder named in Cyrillic or CJK on
// a Western system). CListLog's period strings are read byte by byte at
// fixed places; their fields are ASCII digits. Callers bind the exports
// with GetProcAddress by the names below, or declare them as at the end and
// link the CMake target storelink_import (libStorelink_import.a), whose
// imports name the decorated exports.
#pragma once

#include <windows.h>

#include <cstddef>

namespace storelink::api {

inline constexpr const wchar_t* kLibraryFile = L"Storelink.dll";

// The resident service's id buffer for the due list.
inline constexpr size_t kDueIdsSize = 200;

// Each result is 1 on success. A failure gives 0: the store could not be
// opened or failed, a shortcut no command has, a rejected period string.
// Every export sets the thread's last error before it returns, so that a
// caller can tell the cases apart:
//   0                       success; also CExistsCommand's 0 for a shortcut no command has
//   ERROR_BUSY (170)        another connection held the store past Storelink's short wait
//                           (about 250 ms); nothing changed: call again later
//   ERROR_NOT_READY (21)    the store is not open (COpenDatabase never succeeded, or closed)
//   ERROR_FILE_NOT_FOUND    COpenDatabase: no kernel.mdb beside the library
//   ERROR_INVALID_PASSWORD  COpenDatabase: the key setting is missing or does not open it
//                           (a wrong key, or a file that is no command store)
//   ERROR_GEN_FAILURE (31)  any other failure
using OpenDatabaseFn = int(WINAPI*)();
using CloseDatabaseFn = int(WINAPI*)();
// ids: the caller's buffer (one id needs at most 13 bytes).
using ExistsCommandFn = int(WINAPI*)(const char* shortcut, char* ids);
using AdjustScheduledTimesFn = int(WINAPI*)();
// ids: kDueIdsSize bytes. Each call writes as many whole ids as fit and
// moves on exactly those; call again until the list comes back empty.
using GatherScheduledCommandsFn = int(WINAPI*)(char* ids);
// from, to: "" or "YYYY/MM/DD HH:MM", each byte one place (a separator
// may be any single byte).
using ListLogFn = int(WINAPI*)(HWND listBox, const char* from, const char* to);
// kind is not used (the service passes 2).
using AddSpecialCommandFn = int(WINAPI*)(int kind, const char* name, const char* path, int count);
// count: receives how many commands the user has (every row but the
// prospects); 0 on failure. The resident service asks at its first start.
using CountCommandsFn = int(WINAPI*)(int* count);

inline constexpr const char* kOpenDatabase = "_COpenDatabase@0";
inline constexpr const char* kCloseDatabase = "_CCloseDatabase@0";
inline constexpr const char* kExistsCommand = "_CExistsCommand@8";
inline constexpr const char* kAdjustScheduledTimes = "_CAdjustScheduledTimes@0";
inline constexpr const char* kGatherScheduledCommands = "_CGatherScheduledCommands@4";
inline constexpr const char* kListLog = "_CListLog@12";
inline constexpr const char* kAddSpecialCommand = "_CAddSpecialCommand@16";
inline constexpr const char* kCountCommands = "_CCountCommands@4";

}  // namespace storelink::api

extern "C" {
int WINAPI COpenDatabase() noexcept;
int WINAPI CCloseDatabase() noexcept;
int WINAPI CExistsCommand(const char* shortcut, char* ids) noexcept;
int WINAPI CAdjustScheduledTimes() noexcept;
int WINAPI CGatherScheduledCommands(char* ids) noexcept;
int WINAPI CListLog(HWND listBox, const char* from, const char* to) noexcept;
int WINAPI CAddSpecialCommand(int kind, const char* name, const char* path, int count) noexcept;
int WINAPI CCountCommands(int* count) noexcept;
}
