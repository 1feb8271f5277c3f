// Helpers of Maintenance's Windows tests: the program started from an
// install folder with probes standing in for Kernel and Promptor, its
// windows and controls found as another program finds them, the grid's
// rows read and chosen across the process boundary, and its boxes answered.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/harness/wine_harness.h"

namespace maintenancetest {

using namespace std::chrono_literals;

inline constexpr const wchar_t* kForm = L"ThunderRT6FormDC";
inline constexpr const wchar_t* kTitle = L"Orvane Maintenance";
inline constexpr const wchar_t* kBatchTitle = L"Orvane Commands Batch Edition";

// Removes the stored settings of both of Maintenance's windows.
void ClearSettings();

// The probe copied into the install folder under a program's name.
void StandIn(harness::TestInstall& install, const wchar_t* program);

// A running maintenance.exe and its window's parts.
struct Maintenance {
  harness::Process process;
  HWND form = nullptr;
  HWND list = nullptr;  // the grid's list view
  HWND Control(int id) const;  // a button, the box or a filter, by its id
  // Posts a click of a button to the window.
  void Click(int id) const;
  // The batch editor's window and list view, once open with its rows.
  HWND WaitForBatch(HWND* list = nullptr) const;
};
// Starts it and waits for its window and its first rows (every command);
// form is null when none came.
Maintenance StartMaintenance(harness::TestInstall& install);

// --- the grid, across the process boundary ----------------------------------
int RowCount(HWND list);
// A cell's text; column 0 is the first data column.
std::wstring Cell(HWND list, int row, int column);
std::vector<std::wstring> Column(HWND list, int column);
std::vector<int> SelectedRows(HWND list);
int FocusedRow(HWND list);
bool SelectRow(HWND list, int row, bool on = true);
int RowOf(HWND list, const std::wstring& text);  // by its Command cell; -1 when not shown
// The middle of a row's cell in a data column, in screen coordinates.
POINT CellPoint(HWND list, int row, int column);

// The middle of a data column's header, in screen coordinates, and its
// format flags (HDF_SORTUP, HDF_SORTDOWN).
POINT HeaderPoint(HWND list, int column);
int HeaderFormat(HWND list, int column);

// Waits until every message posted to `form` before this call is handled:
// the wheel's Down and Up, and the current row's moves they make. Needs two
// rows.
bool Settle(HWND form, HWND list);

// --- message boxes -----------------------------------------------------------
// Answers the first box with this title shown by that process with `button`
// (IDYES, IDNO, IDOK); returns its text, "" when none came in time.
std::wstring Answer(DWORD processId, const wchar_t* title, int button, std::chrono::milliseconds deadline = 20s);

// The text of a window of another process.
std::wstring WindowText(HWND window);
// Sets the text of a box of another process.
void SetText(HWND window, const std::wstring& text);

// --- real input (tests that hold the desktop) -------------------------------
void ClickAt(POINT screen, bool right = false, DWORD modifiersVk = 0, bool twice = false);
void PressKey(WORD vk, DWORD modifiersVk = 0);

// A window of the test's own process with this class and title, as Kernel's
// schedule editor.
class TitledWindow {
 public:
  explicit TitledWindow(const std::wstring& title);
  ~TitledWindow();
  TitledWindow(const TitledWindow&) = delete;
  TitledWindow& operator=(const TitledWindow&) = delete;
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace maintenancetest
