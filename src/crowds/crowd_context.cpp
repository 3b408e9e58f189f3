/*
 * Keeps the single static slot behind Current(): the destructor empties it only for its own
 * context, Withdraw whichever context holds it.
 */
#include "crowds/crowd_context.h"

namespace hc {

namespace {

CrowdContext*& Slot() {
  static CrowdContext* current = nullptr;
  return current;
}

}  // namespace

CrowdContext* CrowdContext::Current() { return Slot(); }

CrowdContext::~CrowdContext() {
  if (Slot() == this) Slot() = nullptr;
}

void CrowdContext::Provide() { Slot() = this; }

void CrowdContext::Withdraw() { Slot() = nullptr; }

}  // namespace hc
