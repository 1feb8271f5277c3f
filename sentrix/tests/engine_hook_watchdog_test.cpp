#include "sentrix/engine/hook_watchdog.h"

#include <gtest/gtest.h>

#include <vector>

namespace sentrix {
namespace {

// One step of a watchdog's life: the hooks put in at a moment, or a check
// with the system's last input and the hook's last event, and whether that
// check finds a hook gone.
struct Step {
  bool rearm;
  uint32_t input;
  uint32_t hook;
  bool fires;
};
Step Rearm(uint32_t at) { return Step{true, at, 0, false}; }
Step Check(uint32_t input, uint32_t hook, bool fires = false) { return Step{false, input, hook, fires}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
};

constexpr uint32_t kSkew = HookWatchdog::kToleranceMs;
constexpr uint32_t kNearEnd = 0xFFFFF000u;

TEST(HookWatchdog, EachRunOfChecks) {
  const Case cases[] = {
      {"quiet while no input arrives",
       {Rearm(1000), Check(1000, 1000), Check(1000, 1000), Check(1000, 1000), Check(1000, 1000), Check(1000, 1000)}},
      {"quiet when the hooks see the input", {Rearm(1000), Check(3000, 3005), Check(5000, 5001), Check(5000, 5001)}},
      // Input at 3000 not yet seen: judged only at the next check, and seen meanwhile.
      {"a hook has a whole period for the latest input", {Rearm(1000), Check(3000, 1000), Check(3000, 3010)}},
      {"input no hook saw means a hook is gone", {Rearm(1000), Check(3000, 1500), Check(3500, 1500, true)}},
      {"a small clock skew is tolerated", {Rearm(1000), Check(3000, 3000 - kSkew), Check(3000, 3000 - kSkew)}},
      {"a skew past the tolerance is a loss",
       {Rearm(1000), Check(3000, 3000 - kSkew - 1), Check(3000, 3000 - kSkew - 1, true)}},
      {"input before the install does not count", {Rearm(5000), Check(5000, 100), Check(5000, 100)}},
      // Hooks put back with nothing new typed since; the new hooks miss new
      // input too: caught again.
      {"a rearm after a reinstall starts afresh",
       {Rearm(1000), Check(2000, 1000), Check(2000, 1000, true), Rearm(2000), Check(2000, 1000), Check(2000, 1000),
        Check(4000, 1000), Check(4000, 1000, true)}},
      {"not armed, it never fires", {Check(5000, 0), Check(9000, 0)}},
      {"input after the tick count wraps, seen by the hook",
       {Rearm(kNearEnd), Check(0x00000100u, 0x00000110u), Check(0x00000100u, 0x00000110u)}},
      {"input after the tick count wraps, the hook's last event before it",
       {Rearm(kNearEnd), Check(0x00000800u, kNearEnd + 16), Check(0x00000800u, kNearEnd + 16, true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookWatchdog w;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      if (s.rearm) w.Rearm(s.input);
      else EXPECT_EQ(w.Check(s.input, s.hook), s.fires) << "step " << i;
    }
  }
}

}  // namespace
}  // namespace sentrix
