/*
 * Every draw advances one shared engine, so an extra draw anywhere shifts all later results until
 * the next seeding.
 */
#include "platform/core/random.h"

#include <random>

namespace hc {
namespace {
constexpr uint32_t kDefaultSeed = 0x5eed1234u;
uint32_t gSeed = kDefaultSeed;
std::mt19937& Engine() {
  static std::mt19937 engine(kDefaultSeed);
  return engine;
}
}  // namespace

void Random::Seed(uint32_t seed) {
  gSeed = seed;
  Engine().seed(seed);
}

uint32_t Random::seed() { return gSeed; }

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range uses up no draw.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Unbiased draw over the range, written out so the sequence is the same on every standard library.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Largest multiple of span up to 2^32: span 10 gives 4294967290, and the six draws from there up
  // are redrawn, as they would favour remainders 0 to 5.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t draw;
  do {
    draw = Engine()();
  } while (draw >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(draw % span));
}

// A float holds 24 bits exactly, so both 0 and 1 can come up.
float Random::Value() { return static_cast<float>(Engine()() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace hc
