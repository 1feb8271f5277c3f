// Reads or sets the shared state from a process of its own, the way the
// programs do: "get" reads through tallyport.dll beside it and exits with
// 1 (theme on) + 2 (keyboard animation on); "set theme|keyb 1|0" sets through
// tallybox.dll and exits with 0 when stored, 2 when not, 3 for bad arguments.
#include <windows.h>

#include <string>

#include "common/argtext.h"
#include "tally/tally.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring line = common::ArgumentTextOf(GetCommandLineW());
  if (line == L"get") return (tally::Port().ThemeState() ? 1 : 0) + (tally::Port().KeybAnim() ? 2 : 0);
  struct Setting {
    const wchar_t* line;
    bool theme, on;
  } settings[] = {
      {L"set theme 1", true, true}, {L"set theme 0", true, false},
      {L"set keyb 1", false, true}, {L"set keyb 0", false, false},
  };
  for (const auto& s : settings)
    if (line == s.line) {
      bool stored = s.theme ? tally::Box().SetThemeState(s.on) : tally::Box().SetKeybAnim(s.on);
      return stored ? 0 : 2;
    }
  return 3;
}
