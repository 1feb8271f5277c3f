// Where the console window goes when it is shown: centred on the desktop.
#pragma once

namespace sentrix {

// The origin that centres `inner` in `outer`; each halving truncates toward
// zero, as integer division does.
constexpr int CentredOrigin(int outer, int inner) { return outer / 2 - inner / 2; }

}  // namespace sentrix
