#pragma once
// Asking for memory ahead of its use. The objects a system visits every frame (agents,
// animators, colliders, their transforms) lie scattered over the heap; a loop that only reads
// each one when it gets there waits for every one in turn. Asking a few items ahead lets those
// waits overlap with the work on the items before.

#include <cstddef>

namespace hc {

inline constexpr size_t kCacheLine = 64;

// The cache lines of [p, p + bytes). Only a hint: any address may be given, a stale or null one
// included, and nothing is read.
inline void Prefetch(const void* p, size_t bytes = kCacheLine) {
  const char* at = static_cast<const char*>(p);
  for (size_t line = 0; line < bytes; line += kCacheLine) __builtin_prefetch(at + line);
}

// The same, for memory about to be written.
inline void PrefetchForWrite(const void* p, size_t bytes = kCacheLine) {
  const char* at = static_cast<const char*>(p);
  for (size_t line = 0; line < bytes; line += kCacheLine) __builtin_prefetch(at + line, 1);
}

// A stage that asks for nothing.
inline constexpr auto kNothingAhead = [](const auto&) {};

// Visits items[0..size) in order, with their memory asked for ahead in three stages, each a
// callable given an item: `far` for the item four ahead (usually its own object), `near` for the
// one two ahead (what that object points to, now that the object has had time to arrive) and
// `next` for the next one (one step further along its pointers). The size is read again before
// every item, so the visit may clear entries or add items as it goes; one that adds must take
// its item by value, as a reference into the list may not survive the addition.
template <typename Items, typename Far, typename Near, typename Next, typename Visit>
void VisitAhead(Items& items, Far&& far, Near&& near, Next&& next, Visit&& visit) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (i + 4 < items.size()) far(items[i + 4]);
    if (i + 2 < items.size()) near(items[i + 2]);
    if (i + 1 < items.size()) next(items[i + 1]);
    visit(items[i]);
  }
}

}  // namespace hc
