#include "sentrix/app/core/drop_bar_rules.h"

#include <algorithm>

#include "common/program_path.h"

namespace sentrix {

namespace {

// The taskbar's window lies on this monitor's bottom edge.
bool OnBottomOf(const TaskbarState& taskbar, const BarRect& monitor) {
  if (taskbar.edge != TaskbarEdge::kBottom || taskbar.window.empty()) return false;
  return taskbar.window.left < monitor.right && taskbar.window.right > monitor.left &&
         taskbar.window.top >= monitor.top && taskbar.window.top <= monitor.bottom;
}

// How far below the bottom an auto-hidden taskbar may reach and still count
// as in.
constexpr int32_t kSlidInSlack = 10;
// Above the bottom of the monitor when an auto-hidden taskbar never came.
constexpr int32_t kAboveBottom = 30;

}  // namespace

std::wstring DroppedFileCommandLine(std::wstring_view path) {
  std::wstring line(12, L' ');
  if (common::EndsInExe(path, common::ExeCase::kAllLowerOrUpper)) return line.append(path);
  return line.append(L"\"").append(path).append(L"\"");
}

bool PushedAgainstBottom(int32_t pointerY, const BarRect& monitor) { return pointerY >= monitor.bottom; }

Placement PlaceDropBar(const PlacementInput& in) {
  Placement p;
  int32_t bottom = in.work.bottom;
  if (OnBottomOf(in.taskbar, in.monitor)) {
    const bool hidden = in.taskbar.autoHide && in.taskbar.window.bottom > in.monitor.bottom + kSlidInSlack;
    if (hidden && in.ticks < kPlacementTicks) {
      p.wait = true;
      return p;
    }
    bottom = hidden ? in.monitor.bottom - kAboveBottom : std::min(bottom, in.taskbar.window.top);
  }
  // Inside the work area, the top left winning when the bar is larger.
  p.x = std::max(in.work.left, std::min(in.pointerX - in.width, in.work.right - in.width));
  p.y = std::max(in.work.top, std::min(bottom - in.height, in.work.bottom - in.height));
  return p;
}

}  // namespace sentrix
