#pragma once
// The fixed step the crowd simulation counts in.
//
// Frames last whatever the device gives (1/30 s, 1/144 s, or a little more or less each time);
// if the members' timed checks, the death delays and the crowd's path steps counted frames or
// compared float times against their intervals, the number of checks in a second, and so who
// meets which tile first, would change with the frame time, and one arrangement could win at
// one frame rate and lose at another. So they count whole fixed steps of game time instead: the
// steps elapsed are derived from the game clock, and an interval of 0.2 s is always 12 steps,
// at any frame time. A frame that spans several steps acts on all of them at its end; the
// frame time is capped at 0.1 s, below every interval counted here, so nothing is skipped.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine.h"

namespace hc {

struct CrowdClock {
  // Seconds of one step.
  static constexpr double STEP = 1.0 / 60.0;

  // Whole steps of scaled game time elapsed so far.
  static int64_t Now() {
    // The small allowance keeps a sum of float frame times that lands a hair below a step
    // boundary (60 frames of 1/60 s) on the step it means.
    return static_cast<int64_t>(std::floor(Time::timeAsDouble() / STEP + 1e-6));
  }
  // The number of steps closest to an interval in seconds (0 for none).
  static int64_t Steps(double seconds) { return std::max<int64_t>(0, std::llround(seconds / STEP)); }
  static double Seconds(int64_t steps) { return static_cast<double>(steps) * STEP; }
};

}  // namespace hc
