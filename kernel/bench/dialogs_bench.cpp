// Prints, as medians under Wine: kernel.exe from its start until its
// editor window shows, and, in the same run, the Timer and ShortCut
// actions from the click on their toolbar button until their dialog is
// ready for input (shown, loaded, and its message loop answering), with
// the keyboard animation off and on. With the animation on, "ready" is the
// keyboard picture after the intro clip. Target: the plain shortcut dialog
// within 1.5 x the editor window's start.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/resource.h"
#include "tally/tally.h"
#include "tests/harness/bench_programs.h"
#include "tests/harness/wine_harness.h"

using namespace harness;
using namespace benchsupport;

namespace {

constexpr const wchar_t* kFormClass = L"ThunderRT6FormDC";

HWND WaitReady(const Process& p, const wchar_t* title) {
  HWND w = nullptr;
  WaitFor([&] { return (w = ReadyWindow(p, kFormClass, title)) != nullptr; }, 60s, 1ms);
  return w;
}

void CloseDialog(HWND w) {
  PostMessageW(w, WM_CLOSE, 0, 0);
  WaitFor([&] { return !IsWindow(w); }, 30s, 1ms);
}

// From CreateProcess until the editor window shows.
double StartToEditor(TestInstall& install) {
  HWND form = nullptr;
  const Started s = StartUntil(
      install, L"kernel.exe",
      [&](const Process& p) { return (form = ReadyWindow(p, kFormClass, L"Orvane Kernel")) != nullptr; }, 60s);
  CloseAndWait(form, s.process);
  return s.ms;
}

// From the click on toolbar button `index` until the dialog titled `title` is ready.
std::vector<double> ActionToDialog(HWND editor, const Process& p, int index, const wchar_t* title, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    HWND dialog = nullptr;
    times.push_back(TimeMs([&] {
      PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDB_TOOLBAR_FIRST + index - 1, BN_CLICKED), 0);
      dialog = WaitReady(p, title);
    }));
    if (!dialog) {
      std::printf("no dialog \"%ls\"\n", title);
      break;
    }
    CloseDialog(dialog);
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = Runs(argc, argv, 11);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\Kernel");
  tally::Library box(BinFolder() + L"\\" + tally::kBoxFile);
  const bool animationBefore = box.KeybAnim();
  std::printf("runs                                              %d\n", runs);

  TestInstall install({L"kernel.exe", L"tallyport.dll", L"keyboard.avi"});
  install.AddCommand("open the mail", 0, "c:\\mail.exe");
  StartToEditor(install);  // the first start warms the file cache
  const double window = MedianOf(runs, [&](int) { return StartToEditor(install); });
  std::printf("kernel.exe start to its editor window              %8.2f ms\n", window);

  for (bool animation : {false, true}) {
    box.SetKeybAnim(animation);
    auto p = install.Run(L"kernel.exe", L"");
    HWND editor = WaitReady(p, L"Orvane Kernel");
    if (!editor) {
      std::printf("no editor window\n");
      return 1;
    }
    const double timer = Median(ActionToDialog(editor, p, 7, L"Editing scheduled time for \"open the mail\"", runs));
    const double shortcut = Median(ActionToDialog(editor, p, 5, L"Editing shortcut for \"open the mail\"", runs));
    const char* look = animation ? "animation on " : "animation off";
    std::printf("Timer to the schedule editor ready, %s     %8.2f ms\n", look, timer);
    std::printf("ShortCut to the shortcut dialog ready, %s  %8.2f ms", look, shortcut);
    if (!animation) std::printf("   (%.2f x the editor window's start; target <= 1.5 x)", shortcut / window);
    else std::printf("   (the intro clip plays first)");
    std::printf("\n");
    CloseAndWait(editor, p);
  }
  box.SetKeybAnim(animationBefore);
  return 0;
}
