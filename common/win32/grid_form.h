// The grid windows' common frame (Maintenance, its batch editor, Prospects):
// a "ThunderRT6FormDC" form with one grid, sized in twips at the window's
// DPI, with its panels and boxes in the system's message font, the themed
// or plain background, a minimum size, a context menu on the grid, F5 that
// reads the rows again, and its way to the front. Each form keeps its own
// controls, layout, keys and actions.
//
//   class MyForm : public common::GridForm {
//     void PlaceControls() override;            // at every size and DPI
//     void Reload() override;                   // F5, posted or typed
//     void Close() override;                    // Esc and the close box
//     bool OnKeyDown(HWND target, WPARAM key) override;
//     bool OnCellEdited(common::CellEdit&) override;
//   };
//   CreateForm(instance, {title, sizeTwips, minimumTwips, owner, themeOn});
//   CreateGrid(id, caption, columns); ...; StartLayout();
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/grid_layout.h"
#include "common/win32/grid.h"
#include "common/win32/grid_loader.h"
#include "common/win32/handles.h"
#include "common/win32/reload_requests.h"  // kFormClass, by which other programs find the forms
#include "common/win32/window_base.h"

namespace common {

// The title of the grid programs' message boxes.
inline constexpr const wchar_t* kGridMessageTitle = L"Orvane";

struct GridFormFrame {
  const wchar_t* title = L"";
  SIZE twips{};         // the outer size
  SIZE minimumTwips{};  // the smallest the user can size it to
  // Centred over its owner (which it belongs to) within the work area;
  // without one, centred on the work area.
  HWND owner = nullptr;
  bool themeOn = false;  // the themed shading, else the plain button face
  // The program's icon resource (in the instance that creates the form) for
  // the title bar, the task switcher and the taskbar button, at the large
  // and the small size; 0 or one that cannot be loaded: the system's
  // application icon.
  int icon = 0;
  // The program's main window: its end ends the message loop.
  bool endsProgram = false;
};

// A grid program's remembered settings under its application name.
SettingReader SettingsReaderOf(const char* application);
SettingWriter SettingsWriterOf(const char* application);

class GridForm : public WindowBase, private GridEvents {
 public:
  GridForm() = default;

  // The message loop hands every message here first: the release of F5
  // reads the rows again, and a key pressed anywhere in the window goes to
  // OnKeyDown.
  bool PreTranslate(MSG& msg);
  // The program's message loop, until the window's WM_QUIT.
  int RunMessages();

  Grid& grid() noexcept { return grid_; }
  // Rows have been asked for and have not come yet.
  bool Loading() const noexcept { return loader_.Loading(); }

 protected:
  // Registers the classes and creates the window, hidden, at the DPI of
  // the monitor it opens on.
  bool CreateForm(HINSTANCE instance, const GridFormFrame& frame);
  // The grid, as child `id` of the window; its events reach this form.
  bool CreateGrid(int id, std::wstring caption, std::vector<GridColumn> columns);
  // The controls are made: from here on every size change and DPI change
  // places them.
  void StartLayout();
  bool created() const noexcept { return created_; }

  // Places the controls again and repaints, once the controls are made.
  void ApplyLayout();
  // Moves a control to a rectangle given in twips.
  void Place(HWND control, int left, int top, int width, int height) const;
  template <class TwipRect>
  void Place(HWND control, const TwipRect& r) const {
    Place(control, r.left, r.top, r.width, r.height);
  }

  // A child control with its id; visible.
  static HWND Child(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int id,
                    DWORD exStyle = 0);
  // A frame (common::kFrameClass) on the window, holding its own controls.
  HWND Panel(int id);
  // These controls take the message font, again at each DPI change.
  void UseMessageFont(std::initializer_list<HWND> controls);
  HFONT font() const noexcept { return font_.get(); }
  // The items of the grid's context menu, in their order.
  void SetContextMenu(std::initializer_list<std::pair<UINT, const wchar_t*>> items);

  // Shown with `showCommand` in front of the other windows: topmost until
  // its first activation (OnActivate), and when the system keeps another
  // program in front, a click of our own on the title bar.
  void ShowInFront(int showCommand);
  // The control that takes the focus at the first activation, and again
  // when the one that had it is gone or disabled.
  void SetFirstFocus(HWND control) noexcept { firstFocus_ = control; }

  int Px(int twips) const;
  int Tw(int pixels) const;
  UINT dpi() const noexcept { return dpi_; }
  SIZE FormTwips() const;
  SIZE ClientTwips() const;
  // The outer size the window is restored to (also while it is maximized).
  std::optional<SIZE> RestoredTwips() const;
  // The sizes to remember: the window's outer size, or the one it is
  // restored to, and the grid's size in a window of that size.
  struct RememberedSizes {
    SIZE form;
    GridSize grid;
  };
  RememberedSizes SizesToRemember(const GridSize& grid) const;
  // The same, into a program's settings (formWidth, formHeight, gridWidth,
  // gridHeight, cantIncrease).
  template <class Settings>
  void RememberSizes(Settings& s, const GridSize& grid) const {
    const RememberedSizes sizes = SizesToRemember(grid);
    s.formWidth = sizes.form.cx;
    s.formHeight = sizes.form.cy;
    s.gridWidth = sizes.grid.width();
    s.gridHeight = sizes.grid.height();
    s.cantIncrease = sizes.grid.cantIncrease();
  }

  // The wheel's Up and Down that Sentrix posts to the window, and the
  // arrows typed in one of these boxes, move the grid's current row. True
  // when the key was one of them.
  bool HandGridKey(HWND target, WPARAM key, std::initializer_list<HWND> boxes);

  void Message(const std::wstring& text, UINT flags = MB_OK | MB_ICONINFORMATION);

  // Loads rows on the loader's thread (GridLoader): the window goes on, and
  // the newest request's rows reach OnRowsLoaded.
  void LoadRows(GridLoader::Job job) { loader_.Request(std::move(job)); }
  // The rows of the newest load. By default they replace the grid's, and a
  // failure is told in a message that begins with `LoadFailureText()`.
  virtual void OnRowsLoaded(GridLoader::Result& loaded);
  virtual std::wstring LoadFailureText() const { return L"The rows could not be read: "; }

  // The form's own parts.
  virtual void PlaceControls() = 0;
  virtual void Reload() = 0;
  virtual void Close() = 0;
  // A key pressed in the window or one of its controls; true when used.
  virtual bool OnKeyDown(HWND target, WPARAM key) = 0;
  // The window's outer size changed by this much (twips), by the user.
  virtual void FollowResize(int /*dWidth*/, int /*dHeight*/) {}
  // A command of a control or of the menu.
  virtual void OnCommand(int /*id*/, int /*code*/) {}
  // The window is activated or deactivated. By default the first
  // activation ends the topmost state of ShowInFront and puts the focus in
  // the first control; later ones give it back to the control that had it.
  virtual void OnActivate(bool active);
  // Messages the common frame leaves to the form.
  virtual LRESULT FormMessage(UINT msg, WPARAM wp, LPARAM lp) { return DefaultProcedure(msg, wp, lp); }

  // The grid's events that a form answers.
  bool OnCellEdited(CellEdit&) override { return false; }
  void OnHeaderClicked(int) override {}
  void OnRowDoubleClicked(int32_t) override {}
  void OnEditEnded() override {}
  bool CanEdit(int32_t, int) override { return true; }

  Grid grid_;

 private:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) final;
  void OnException(const char* what) noexcept override;
  void OnContextMenu(POINT screen) final;
  void OnSize();
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void ApplyFont();
  void PaintBackground(HDC dc);

  UINT dpi_ = 96;
  SIZE minimumTwips_{};
  bool themeOn_ = false;
  bool created_ = false;
  bool activatedOnce_ = false;
  bool endsProgram_ = false;
  HWND firstFocus_ = nullptr;
  HWND lastFocus_ = nullptr;
  int columnCount_ = 0;
  std::optional<SIZE> lastFormTwips_;
  std::vector<HWND> fontControls_;
  Font font_;
  Menu menu_;
  GridLoader loader_;
};

// The grid programs' start: one window per user. True when the window of a
// start that runs already was brought forward (`bringForward` is false
// when there is none), at once or, when two starts run at once, once the
// first one's window is there; this start then ends. Else `running` holds
// the named mutex for this start's life.
bool BringForwardOrClaim(const wchar_t* mutexName, const std::function<bool()>& bringForward, Handle& running);
// The same for a grid program whose main form has this title: its window,
// or the window it waits on (the batch editor, a message), comes forward.
bool BringForwardOrClaim(const wchar_t* mutexName, const wchar_t* title, Handle& running);
bool BringGridWindowForward(const wchar_t* title);

// A grid program that cannot start says why, in front of the other windows.
void ReportStartFailure(const std::wstring& text);

}  // namespace common
