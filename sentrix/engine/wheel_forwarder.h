// The mouse wheel for the grid programs: each wheel event becomes one up or
// down arrow key posted to every grid window that is open, focused or not.
#pragma once

#include <cstdint>

namespace sentrix {

class WheelForwarder {
 public:
  // `mouseData`: the hook's mouse-data word (the delta in its high 16 bits).
  void Forward(uint32_t mouseData) const;
};

}  // namespace sentrix
