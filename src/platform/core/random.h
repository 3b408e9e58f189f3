#pragma once
// The global pseudo-random source. Seeded once at start (--seed) or by tests; every draw in the
// game goes through it so that a seed repeats a run exactly.

#include <cstdint>

namespace hc {

class Random {
 public:
  static void Seed(uint32_t seed);
  // The seed last given (the fixed default before any), for sources of their own that must
  // repeat with the run's seed whatever was drawn here before.
  static uint32_t seed();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  static float Value();
};

}  // namespace hc
