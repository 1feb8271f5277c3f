// Helpers of Kernel's Windows tests.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// A row of Commands as the end-to-end tests compare it, a null text as "-".
struct CommandRow {
  int type, typeMainObject;
  std::string mainObject, parameter, text, shortcut;
  bool operator==(const CommandRow&) const = default;
};
// Every row, in id order, read after the install's store is opened again
// (so that the writes of the programs under test are seen).
std::vector<CommandRow> CommandRows(harness::TestInstall& install);
// The indexed words of the command with this text, in their order.
std::vector<std::string> CommandWords(harness::TestInstall& install, const std::string& text);

// Whether `icon` is Kernel's own (IDI_KERNEL of this program's resources):
// drawn at its size, pixel for pixel the same as the resource at that size.
bool IsKernelIcon(HICON icon);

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
  explicit BoxAnswerer(std::wstring title) : BoxAnswerer(std::move(title), {{IDOK, L""}}) {}
  // Answers one box after another: each with its button, after typing its
  // text into the box's line of text when there is one (the input box).
  struct Answer {
    int button = IDOK;
    std::wstring typed;
  };
  BoxAnswerer(std::wstring title, std::vector<Answer> answers);
  // Every box answered, in order; waits for the last.
  std::vector<Box> AnsweredAll();
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  // Waits for the answer.
  Box Answered();
  std::wstring Text() { return Answered().text; }

 private:
  std::wstring title_;
  std::vector<Box> boxes_;
  std::thread thread_;
};

// The labels of a tree's nodes below `parent` (TVI_ROOT: the top level),
// read from another process as well.
std::vector<std::wstring> RemoteTreeLabels(HWND tree, HTREEITEM parent = TVI_ROOT);
// The node below `parent` with this label; null when none.
HTREEITEM RemoteTreeItem(HWND tree, const std::wstring& label, HTREEITEM parent = TVI_ROOT);
// A node's label text in screen coordinates.
RECT RemoteItemRect(HWND tree, HTREEITEM item);

}  // namespace kerneltest
