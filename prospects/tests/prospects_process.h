// A real prospects.exe under test, driven from outside as a user would:
// its grid read and its rows selected through the list view's own messages
// (with their records in the other process's memory), keys and button
// clicks posted, message boxes answered.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/harness/wine_harness.h"

namespace prospectstest {

using namespace std::chrono_literals;

// Starts prospects.exe of the install with an empty command line and waits
// for its window. The remembered layout is cleared first, so that every
// test starts from the defaults.
class ProspectsProcess {
 public:
  explicit ProspectsProcess(harness::TestInstall& install);
  ~ProspectsProcess();
  ProspectsProcess(const ProspectsProcess&) = delete;
  ProspectsProcess& operator=(const ProspectsProcess&) = delete;

  static void ClearSettings();

  bool ok() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  HWND list() const { return list_; }
  const harness::Process& process() const { return process_; }
  // A control of the window by its id (see prospects/resource.h).
  HWND Control(int id) const;
  // The cell editor, when open.
  HWND Editor() const;

  // The grid's rows, as their cells' texts.
  std::vector<std::vector<std::wstring>> Rows() const;
  std::vector<std::wstring> Column(int column) const;
  // Waits until the grid's Command column reads this.
  bool WaitForCommands(const std::vector<std::wstring>& commands, std::chrono::milliseconds deadline = 20s) const;
  int RowCount() const;
  int IndexOfId(int64_t id) const;
  int CurrentIndex() const;
  bool IsSelected(int index) const;

  // The row alone selected and current, as a click would leave it.
  void SelectOnly(int index) const;
  // Adds a row to the selection, as a Ctrl+click.
  void AddToSelection(int index) const;
  // A left click on a row's Id cell, as the mouse sends it (with Shift when
  // `keys` holds MK_SHIFT); a double click.
  void ClickRow(int index, WPARAM keys = 0) const;
  void DoubleClickRow(int index) const;
  // A right click on a row.
  void RightClickRow(int index) const;
  // Makes a row current with nothing selected.
  void FocusOnly(int index) const;
  // Opens the editor on a cell of the current row with the keys a user
  // presses (arrows to the column, F2), types the text and presses Enter.
  bool EditCell(int column, const std::wstring& text) const;
  // The same without the Enter: the edit stays pending.
  bool OpenEditor(int column, const std::wstring& text) const;
  // The grid window's outer size in pixels.
  SIZE GridSize() const;
  void PostKey(HWND to, WORD vk) const;
  // A button or menu command, as its click sends it.
  void Click(int id) const;
  void SetBox(int id, bool ticked) const;
  void SetFilter(const std::wstring& text) const;
  // A click on the header of a data column.
  void ClickHeader(int column) const;

  // Answers the message box with this title with a button; returns its
  // text, or "" when none showed in time.
  std::wstring Answer(const wchar_t* title, int button, std::chrono::milliseconds deadline = 20s) const;
  bool Ended(std::chrono::milliseconds deadline = 20s) const { return process_.Wait(deadline); }

 private:
  std::wstring ItemText(int index, int column) const;
  LPARAM RowPoint(int index) const;
  void SetItemState(int index, UINT state, UINT mask) const;

  harness::Process process_;
  HWND window_ = nullptr;
  HWND list_ = nullptr;
  HANDLE memoryProcess_ = nullptr;
  void* remote_ = nullptr;
};

// A window of the test's own on the calling thread with the form class and
// a title, noting the keys it gets (pump with PumpFor/PumpUntil); with
// kernelShape it has Kernel's frames and trees and notes the keys of its
// commands tree.
class StandIn {
 public:
  StandIn(const wchar_t* title, bool kernelShape = false);
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  struct Key {
    UINT message;
    WPARAM key;
    LPARAM lp;
  };
  std::vector<Key> Keys() const;

 private:
  HWND window_ = nullptr;
  HWND target_ = nullptr;
};

// Starts the install's prompt (promptor.exe with an empty command line),
// types `typed` key by key, presses Tab and waits for the box to read
// `completed`, then presses Enter to run it and waits for the prompt to
// end. "" when all went so; otherwise what went wrong, with the box's text.
std::string CompleteInPrompt(harness::TestInstall& install, const std::wstring& typed, const std::wstring& completed);

// Runs this thread's messages while waiting.
bool PumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds deadline = 20s);

}  // namespace prospectstest
