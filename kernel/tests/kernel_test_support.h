// Helpers of Kernel's Windows tests.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tally/tests/state_keeper.h"
#include "tests/harness/wine_harness.h"

namespace kerneltest {

// Removes every stored setting of the application "Kernel".
void ClearKernelSettings();

// Sets the theme switch through tallybox.dll, as Sentrix does.
void SetTheme(bool on);

// Panel 1 to 3 of a status bar in another process.
std::wstring RemotePanelText(HWND statusBar, int panel);
// The outer size of a window in pixels.
SIZE WindowPixels(HWND window);
// Twips to pixels at the screen's DPI.
int ScreenPixels(int twips);

// The commands tree found the way another program finds it: the form by
// class and title (or by title only), in it the second "ThunderRT6Frame",
// in that the second "TreeView20WndClass". frameTitle/treeTitle: null for
// any title, L"" for an empty one.
struct Walk {
  const char* who;
  const wchar_t* formClass;
  const wchar_t* frameTitle;
  const wchar_t* treeTitle;
};
HWND FindCommandsTree(const Walk& walk, HWND* secondFrame = nullptr, HWND* firstTree = nullptr);

// Every visible or hidden top-level window of that class and title.
int CountWindows(const wchar_t* cls, const wchar_t* title);

// Handles every message waiting for this thread.
void Pump();
// Pumps until cond holds or the deadline passes.
bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline = std::chrono::seconds(10));

// Answers, from a thread of its own, the first message box with this title
// that this process shows, so that a call on the test's thread may show it
// modally.
class BoxAnswerer {
 public:
  struct Box {
    std::wstring text;     // "" when none came in time
    HWND owner = nullptr;
  };
  explicit BoxAnswerer(std::wstring title);
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  // Waits for the answer.
  Box Answered();
  std::wstring Text() { return Answered().text; }

 private:
  std::wstring title_;
  Box box_;
  std::thread thread_;
};

}  // namespace kerneltest
