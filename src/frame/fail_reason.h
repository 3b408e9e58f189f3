#pragma once
// Why a level was lost, in either mode. The failed panel shows a title and an icon for each, and
// the analytics "level_fail" event carries the reason's name.

#include <string_view>

namespace hc {

enum class FailReason : int {
  None,      // not said (a failure raised without a reason)
  TimeUp,    // the level's countdown reached zero
  Defeated,  // the board's crowd was emptied, or a maze death volume took the ball
  Spikes,    // the maze ball ran onto raised spikes
  Flames,    // the maze ball was caught by a flame jet
  Drowned,   // the maze ball fell into an open trap hole
};

// The reason's name as analytics reports it ("time_up", "defeated", ...); empty for None.
constexpr std::string_view FailReasonName(FailReason reason) {
  switch (reason) {
    case FailReason::TimeUp:
      return "time_up";
    case FailReason::Defeated:
      return "defeated";
    case FailReason::Spikes:
      return "spikes";
    case FailReason::Flames:
      return "flames";
    case FailReason::Drowned:
      return "drowned";
    case FailReason::None:
      break;
  }
  return {};
}

}  // namespace hc
