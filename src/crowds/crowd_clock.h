#pragma once
// The fixed step the crowd simulation counts in.
//
// Frames last whatever the device gives (1/30 s, 1/144 s, or a little more or less each time);
// if the members' timed checks, the death delays, the crowd's path steps and the agents' moves
// counted frames or frame times, the number of checks in a second, and so who meets which tile
// first, would change with the frame time, and one arrangement could win at one frame rate and
// lose at another. So the crowd advances in whole fixed steps of game time, run by the
// navigation system (platform/nav/navigation.h): a frame runs every step its time crossed, and in
// each step the crowd's listeners act first (members check, crowds walk, the controller decides
// the outcome), then the agents move. An interval of 0.2 s is always 12 steps, at any frame time.
//
// Listeners run in these orders within a step, as the frame runs members' updates before the
// routines of the crowds and of the game controller.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/engine.h"
#include "platform/nav/navigation.h"

namespace hc {

struct CrowdClock {
  // Seconds of one step.
  static constexpr double STEP = NavigationSystem::kStep;
  // Orders of the step listeners.
  static constexpr int kMembersOrder = 0;     // members and their radars
  static constexpr int kCrowdsOrder = 1;      // crowds: spawning and path steps
  static constexpr int kControllerOrder = 2;  // the game controller's outcome checks

  // The step being simulated while the listeners run; between steps, the last one simulated.
  static int64_t Now() {
    if (const NavigationSystem* system = NavigationSystem::Find()) return system->step();
    return NavigationSystem::StepsAt(Time::timeAsDouble());
  }
  // The number of steps closest to an interval in seconds (0 for none).
  static int64_t Steps(double seconds) { return std::max<int64_t>(0, std::llround(seconds / STEP)); }
  static double Seconds(int64_t steps) { return static_cast<double>(steps) * STEP; }

  // Makes `listener` take part in every step from the next one on (the system is made if need be).
  static void Join(FixedStepListener* listener, int order) {
    if (NavigationSystem* system = NavigationSystem::Get()) system->AddStepListener(listener, order);
  }
  static void Leave(FixedStepListener* listener) {
    if (NavigationSystem* system = NavigationSystem::Find()) system->RemoveStepListener(listener);
  }
};

}  // namespace hc
