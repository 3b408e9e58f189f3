#pragma once
// Whether the app has the player's attention: its window holds the focus and the app is in the
// foreground. The window reports SDL's focus and background events here, and the game listens
// to pause itself. Headless runs have no window, so they never lose the focus.

#include "platform/core/event.h"

namespace hc {

class AppFocus {
 public:
  static bool focused();
  // Raised on every change: false when the focus is lost or the app goes to the background,
  // true when it comes back.
  static Event<bool>& onFocusChanged();
  // What the window saw; a report that changes nothing raises nothing.
  static void Report(bool focused);
};

}  // namespace hc
