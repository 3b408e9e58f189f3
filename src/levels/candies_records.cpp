/*
 * Builds combinations and keeps them in recs in the order added. Both random and given
 * combinations have their candies sorted before they are stored or compared, since the memberwise
 * equality behind Contains would otherwise treat {3, 1} and {1, 3} as different.
 */
#include "levels/candies_records.h"

#include <algorithm>

namespace hc {

namespace {

CandiesRecords::Rec Make(int jar, int model, int color, std::vector<int32_t> candies) {
  std::sort(candies.begin(), candies.end());
  return CandiesRecords::Rec{jar, model, color, std::move(candies)};
}

CandiesRecords::Rec Draw(BetterIntRandom& jars, BetterIntRandom& models, BetterIntRandom& colors, int count,
                         BetterIntRandom& candies) {
  // Separate statements fix the order of the draws; as arguments of one call they could be
  // evaluated in any order, and a seeded run might not repeat.
  const int jar = jars.Next();
  const int model = models.Next();
  const int color = colors.Next();
  return Make(jar, model, color, candies.Next(count, false));
}

}  // namespace

bool CandiesRecords::Contains(const Rec& rec) const { return std::find(recs.begin(), recs.end(), rec) != recs.end(); }

CandiesRecords::Rec CandiesRecords::AddRecord(BetterIntRandom& jars, BetterIntRandom& models, BetterIntRandom& colors,
                                              int count, BetterIntRandom& candies) {
  Rec rec = Draw(jars, models, colors, count, candies);
  // Each redraw takes fresh values from all four bags and so raises their draw counts too.
  for (int redraw = 0; redraw < MAX_REDRAWS && Contains(rec); ++redraw)
    rec = Draw(jars, models, colors, count, candies);
  recs.push_back(rec);
  return rec;
}

CandiesRecords::Rec CandiesRecords::AddRecord(int jar, int model, int color, std::vector<int32_t>& candies) {
  std::sort(candies.begin(), candies.end());
  // Stored without a duplicate check, unlike AddRecordTest.
  Rec rec{jar, model, color, candies};
  recs.push_back(rec);
  return rec;
}

bool CandiesRecords::AddRecordTest(int jar, int model, int color, std::vector<int32_t> candies) {
  Rec rec = Make(jar, model, color, std::move(candies));
  if (Contains(rec)) return false;
  recs.push_back(std::move(rec));
  return true;
}

}  // namespace hc
