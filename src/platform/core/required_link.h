#pragma once
// A link between objects that scene data must wire (a panel's buttons, a ball's animator).
// Skipping a missing one quietly turns a wiring mistake into a screen that does nothing, so
// reading one through Required is loud: a debug build stops there with the object's and the
// link's names; a Release build logs that once per object and link, and the caller goes on
// without it as before.
//
//   if (Button* b = Required(buttonContinue, *this, "buttonContinue")) b->onClick.AddListener(...);

#include "platform/core/object.h"

namespace hc {

// Says that `owner`'s link `linkName` is missing: stops a debug build, logs once in Release.
void ReportMissingLink(const Component& owner, const char* linkName);

// The link's target; null, reported, when it is missing.
template <typename T>
T* Required(const Ref<T>& link, const Component& owner, const char* linkName) {
  if (T* target = link.Get()) return target;
  ReportMissingLink(owner, linkName);
  return nullptr;
}

}  // namespace hc
