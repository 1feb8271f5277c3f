// The shared-state libraries: tallybox.dll (linked by Sentrix) and
// tallyport.dll (bound by name by the other programs), one source.
//
// Two switches, the theme and the keyboard animation, shared by every
// process of the user's session and kept across restarts: they are REG_DWORD
// values "ThemeState" and "KeybAnim" under
// HKEY_CURRENT_USER\Software\Corvel\Orvane\SharedState. Before the first
// set, or when the value cannot be read, a get returns 0 (off) - the same as
// Sentrix's options read when nothing is stored.
//
// Every operation is __stdcall, exported under its plain name, takes one
// 8-bit text buffer and returns a 32-bit result:
//   sets take "1" (on) or "0" (off) - any decimal number, non-zero is on -
//   and return 1 when stored, 0 for a null or other text (nothing changes)
//   or when the value cannot be written;
//   gets return 1 (on) or 0 (off) and never touch the buffer (callers pass
//   a scratch buffer of ten NUL bytes; null is accepted).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "common/win32/handles.h"

extern "C" {
int32_t __stdcall SDSetThemeState(const char* state);
int32_t __stdcall SDSetKeybAnim(const char* state);
int32_t __stdcall SDGetThemeState(char* scratch);
int32_t __stdcall SDGetKeybAnim(char* scratch);
}

namespace tally {

inline constexpr const wchar_t* kBoxFile = L"tallybox.dll";
inline constexpr const wchar_t* kPortFile = L"tallyport.dll";

// One of the libraries, loaded from a full path at the first call and bound
// by name at each operation's first call. A missing library or operation
// reads as off and stores nothing.
class Library {
 public:
  explicit Library(std::wstring path);
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  bool ThemeState();
  bool KeybAnim();
  // True when the library stored the value.
  bool SetThemeState(bool on);
  bool SetKeybAnim(bool on);
  // Loads the library if not yet tried; false when it is missing.
  bool Available();

 private:
  using GetFn = int32_t(__stdcall*)(char*);
  using SetFn = int32_t(__stdcall*)(const char*);
  struct Operation {
    const char* name;
    void* address;
    bool bound;
  };
  void* Bind(Operation& op);
  int32_t Get(Operation& op);
  int32_t Set(Operation& op, bool on);

  std::wstring path_;
  std::mutex mutex_;
  common::Library module_;
  bool loadTried_ = false;
  Operation setTheme_{"SDSetThemeState", nullptr, false};
  Operation setKeyb_{"SDSetKeybAnim", nullptr, false};
  Operation getTheme_{"SDGetThemeState", nullptr, false};
  Operation getKeyb_{"SDGetKeybAnim", nullptr, false};
};

// tallyport.dll / tallybox.dll in the running program's own folder.
Library& Port();
Library& Box();

}  // namespace tally
