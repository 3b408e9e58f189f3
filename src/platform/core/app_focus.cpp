/*
 * Holds one process-wide focus flag, updated before the event is raised, so listeners already read
 * the new value.
 */
#include "platform/core/app_focus.h"

namespace hc {

namespace {

bool g_focused = true;

}  // namespace

bool AppFocus::focused() { return g_focused; }

Event<bool>& AppFocus::onFocusChanged() {
  static Event<bool> event;
  return event;
}

void AppFocus::Report(bool focused) {
  if (focused == g_focused) return;
  g_focused = focused;
  onFocusChanged().Invoke(focused);
}

}  // namespace hc
