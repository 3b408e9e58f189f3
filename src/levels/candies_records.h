#pragma once
// A small registry of unique random combinations (a jar, a model, a colour and a set of candies),
// drawn from random bags so that the same combination is not handed out twice.

#include <cstdint>
#include <vector>

#include "levels/better_random.h"

namespace hc {

class CandiesRecords {
 public:
  struct Rec {
    int32_t jar = 0;
    int32_t model = 0;
    int32_t color = 0;
    std::vector<int32_t> candies;  // kept sorted ascending

    // Same jar, model, colour and the same candies (order does not matter: both lists are sorted).
    friend bool operator==(const Rec&, const Rec&) = default;
  };

  std::vector<Rec> recs;

  // Draws a jar, a model, a colour and count different candies; a combination already held is
  // drawn again, at most 1,001 times (after that the last one drawn is kept anyway).
  Rec AddRecord(BetterIntRandom& jars, BetterIntRandom& models, BetterIntRandom& colors, int count,
                BetterIntRandom& candies);
  // Appends the given combination (its candies sorted in place).
  Rec AddRecord(int jar, int model, int color, std::vector<int32_t>& candies);
  // Appends the combination unless an equal one is held; false then.
  bool AddRecordTest(int jar, int model, int color, std::vector<int32_t> candies);

  bool Contains(const Rec& rec) const;

  static constexpr int MAX_REDRAWS = 1001;
};

}  // namespace hc
