// The window classes by which other programs find Kernel's windows.
#pragma once

#include <windows.h>

#include "common/win32/forms.h"
#include "common/win32/guarded_dialog.h"
#include "common/win32/window_base.h"

namespace kernel {

inline constexpr const wchar_t* kFormClass = L"ThunderRT6FormDC";
inline constexpr const wchar_t* kFrameClass = common::kFrameClass;
// A superclass of the common tree view.
inline constexpr const wchar_t* kTreeClass = L"TreeView20WndClass";
// The themed background behind the frames.
inline constexpr const wchar_t* kBackdropClass = L"OrvaneBackdrop";

inline constexpr const wchar_t* kKernelTitle = L"Orvane Kernel";

// The base of Kernel's forms: a failure inside one of their messages is
// shown to the user ("Orvane Warning"), and the form goes on.
class KernelForm : public common::WindowBase {
 protected:
  void OnException(const char* what) noexcept override { common::ReportUnexpected(hwnd(), what); }
  // WM_NEXTDLGCTL, as a dialog answers it: the dialog keys (a caption's
  // access key among them) move the focus with it.
  LRESULT NextDialogControl(WPARAM wp, LPARAM lp);
};

// Registers the frame, tree and backdrop classes (once per process); false
// when the system refuses one.
bool RegisterControlClasses(HINSTANCE instance);

// Registers kFormClass, the class of Kernel's editor window and of its
// dialogs, once per process, whichever opens first. Its icons are Kernel's
// own (IDI_KERNEL of the module), at the system's large and small sizes.
bool RegisterFormClass(HINSTANCE instance);
// Gives `form` its class's two icons as its own, so that Kernel's taskbar
// button shows them while the form is Kernel's only window.
void SetIconsFromClass(HWND form);
// WM_DPICHANGED: `form` moves to the rectangle the system suggests (lp),
// and takes its size too unless it sizes itself to its layout.
void MoveToSuggestedRect(HWND form, LPARAM lp, bool takeSize);

// Window procedures made of plain message functions, guarded.
using common::GuardedProcedure;

}  // namespace kernel
