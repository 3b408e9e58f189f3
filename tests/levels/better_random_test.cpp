/*
 * Checks a bag that draws values at random while keeping a count of draws beside each one, and the
 * list shuffle that goes with it. Plain draws choose among the least drawn values, so each pass
 * gives every value once. Draws with a predicate ignore that order but still raise the counts that
 * later plain draws look at. Values and counts are two lists matched by index, so every edit must
 * change both together.
 */
#include "levels/better_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "frame/cell_coord.h"
#include "levels/level.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {
namespace {

// Each draw adds one to a single count, so the total is the number of draws made, including those
// a redraw threw away.
int Sum(const std::vector<int32_t>& counts) { return std::accumulate(counts.begin(), counts.end(), 0); }

TEST(BetterRandom, PlainDrawsPassThroughEveryValueBeforeRepeating) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random::Seed(seed);
    BetterRandom<int32_t> bag(std::vector<int32_t>{7, 8, 9});
    std::vector<int32_t> drawn;
    for (int i = 0; i < 6; ++i) drawn.push_back(bag.Next());
    // Six draws from three values make two passes, so each half must hold 7, 8 and 9 in some
    // order, and every count ends at 2.
    std::set<int32_t> firstPass(drawn.begin(), drawn.begin() + 3), secondPass(drawn.begin() + 3, drawn.end());
    EXPECT_EQ(firstPass, (std::set<int32_t>{7, 8, 9}));
    EXPECT_EQ(secondPass, (std::set<int32_t>{7, 8, 9}));
    EXPECT_EQ(bag.counts, (std::vector<int32_t>{2, 2, 2}));
  }
}

TEST(BetterRandom, LongerBagsAlsoGoLeastDrawnFirst) {
  Random::Seed(3);
  BetterIntRandom bag(0, 10);
  for (int pass = 1; pass <= 4; ++pass) {
    std::set<int32_t> seen;
    for (int i = 0; i < 10; ++i) seen.insert(bag.Next());
    EXPECT_EQ(seen.size(), 10u) << "pass " << pass;
  }
}

TEST(BetterRandom, PredicateDrawsPushTheirValuesToTheBackOfTheNextPass) {
  Random::Seed(5);
  BetterIntRandom bag(0, 4);
  EXPECT_EQ(bag.Next([](int32_t v) { return v == 2; }), 2);
  EXPECT_EQ(bag.counts, (std::vector<int32_t>{0, 0, 1, 0}));
  // With counts 0, 0, 1, 0 the value 2 is no longer among the least drawn, so the next three plain
  // draws must be 0, 1 and 3, which brings every count to 1.
  std::set<int32_t> firstThree;
  for (int i = 0; i < 3; ++i) firstThree.insert(bag.Next());
  EXPECT_EQ(firstThree, (std::set<int32_t>{0, 1, 3}));
  // A predicate draw ignores counts: the only passing value comes back even when drawn before.
  EXPECT_EQ(bag.Next([](int32_t v) { return v == 2; }), 2);
  EXPECT_EQ(bag.counts[2], 2);
}

TEST(BetterRandom, PredicateDrawCountsTheFirstEqualValue) {
  BetterRandom<int32_t> bag(std::vector<int32_t>{4, 5, 4});
  // Both 4s pass the predicate, but the count goes to the first value equal to the result, index
  // 0, whichever of the two was drawn.
  EXPECT_EQ(bag.Next([](int32_t v) { return v == 4; }), 4);
  EXPECT_EQ(bag.counts, (std::vector<int32_t>{1, 0, 0}));
}

TEST(BetterRandom, EmptyBagsAndFailedPredicatesGiveTheDefault) {
  BetterRandom<int32_t> ints;
  EXPECT_EQ(ints.Next(), 0);
  BetterRandom<CellCoord> cells;
  EXPECT_EQ(cells.Next(), CellCoord(0, 0));
  BetterRandom<LevelEntity*> entities;
  EXPECT_EQ(entities.Next(), nullptr);
  EXPECT_EQ(entities.Count(), 0);

  BetterIntRandom bag(1, 4);
  // None of 1, 2 and 3 passes, so the result is the default 0, which is not even in the bag, and
  // no count changes.
  EXPECT_EQ(bag.Next([](int32_t v) { return v > 10; }), 0);
  EXPECT_EQ(bag.counts, (std::vector<int32_t>{0, 0, 0}));
}

TEST(BetterRandom, ConstructorsCopyTheValues) {
  // The range is half open: 2 to 5 holds 2, 3 and 4, and a start at or past the end gives an empty
  // bag.
  EXPECT_EQ(BetterIntRandom(2, 5).values, (std::vector<int32_t>{2, 3, 4}));
  EXPECT_TRUE(BetterIntRandom(5, 5).values.empty());
  EXPECT_TRUE(BetterIntRandom(6, 2).values.empty());

  std::vector<int32_t> source{1, 2, 3};
  BetterIntRandom bag(source);
  source.push_back(4);
  bag.AddValue(9);
  EXPECT_EQ(bag.values, (std::vector<int32_t>{1, 2, 3, 9}));
  EXPECT_EQ(bag.counts, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(source, (std::vector<int32_t>{1, 2, 3, 4}));

  const std::array<int32_t, 2> fixed{5, 6};
  BetterRandom<int32_t> fromArray(std::span<const int32_t>(fixed.data(), fixed.size()));
  EXPECT_EQ(fromArray.Count(), 2);
  EXPECT_EQ(fromArray.Get(1), 6);

  // Outside the bag: the default, with the index in the error line, and no crash.
  LogCapture log;
  EXPECT_EQ(fromArray.Get(2), 0);
  EXPECT_EQ(BetterRandom<CellCoord>().Get(-1), CellCoord(0, 0));
  EXPECT_TRUE(log.Contains("index 2 outside a bag of 2", LogLevel::Error));
  EXPECT_TRUE(log.Contains("index -1 outside a bag of 0", LogLevel::Error));
}

TEST(BetterRandom, NextExceptAndNextOnlyRedrawAtMost101Times) {
  Random::Seed(11);
  BetterIntRandom bag(0, 3);
  const std::vector<int32_t> all{0, 1, 2};
  const int32_t v = bag.NextExcept(all);
  EXPECT_TRUE(std::find(all.begin(), all.end(), v) != all.end());
  // Every value is excluded, so no draw can succeed: the first draw and 101 redraws make 102
  // counts, and an excluded value is returned all the same.
  EXPECT_EQ(Sum(bag.counts), 102);

  BetterIntRandom other(0, 3);
  const std::vector<int32_t> none{7};
  const int32_t w = other.NextOnly(none);
  EXPECT_NE(w, 7);
  EXPECT_EQ(Sum(other.counts), 102);

  for (uint32_t seed = 0; seed < 10; ++seed) {
    Random::Seed(seed);
    BetterIntRandom b(0, 5);
    EXPECT_NE(b.NextExcept(std::vector<int32_t>{0, 1}), 0);
    // Least-drawn-first order brings up each of the five values within two passes, far below the
    // redraw limit, so 3 is sure to be found.
    EXPECT_EQ(b.NextOnly(std::vector<int32_t>{3}), 3);
  }
}

TEST(BetterRandom, ListDrawsWithAndWithoutRepeats) {
  Random::Seed(2);
  BetterIntRandom bag(0, 4);
  std::vector<int32_t> distinct = bag.Next(4, false);
  EXPECT_EQ(std::set<int32_t>(distinct.begin(), distinct.end()).size(), 4u);

  BetterIntRandom pair(0, 2);
  EXPECT_EQ(pair.Next(5, true).size(), 5u);
  EXPECT_EQ(Sum(pair.counts), 5);

  BetterIntRandom two(0, 2);
  std::vector<int32_t> alternating = two.NextCheckLast(6);
  ASSERT_EQ(alternating.size(), 6u);
  // Least-drawn-first order alone could give 0, 1, 1, 0, with a repeat where two passes meet;
  // NextCheckLast rules out equal neighbours.
  for (size_t i = 1; i < alternating.size(); ++i) EXPECT_NE(alternating[i], alternating[i - 1]);
  EXPECT_EQ(two.NextCheckLast(0).size(), 1u);
  EXPECT_EQ(two.NextCheckLast(1).size(), 1u);
}

TEST(BetterRandom, EditingKeepsValuesAndCountsTogether) {
  struct Case {
    const char* name;
    std::vector<int32_t> values, counts;
    std::function<void(BetterIntRandom&)> edit;
    std::vector<int32_t> wantValues, wantCounts;
  };
  // RemoveDuplicates keeps the first equal value and adds the later counts to it, so 1 with counts
  // 1 and 2 ends at 3. Exclude drops one entry for each listed value, with its count: 1, 2, 1
  // becomes 2, 1 with counts 6, 7.
  const std::vector<Case> cases = {
      {"RemoveDuplicates merges counts", {1, 2, 1}, {1, 0, 2}, [](auto& b) { b.RemoveDuplicates(); }, {1, 2}, {3, 0}},
      {"Exclude takes the first equal value",
       {1, 2, 1},
       {5, 6, 7},
       [](auto& b) { b.Exclude(std::vector<int32_t>{1}); },
       {2, 1},
       {6, 7}},
      {"Exclude of a missing value does nothing",
       {1, 2},
       {3, 4},
       [](auto& b) { b.Exclude(std::vector<int32_t>{9}); },
       {1, 2},
       {3, 4}},
      {"Exclude goes in list order",
       {1, 2, 3},
       {0, 1, 2},
       [](auto& b) {
         b.Exclude(std::vector<int32_t>{3, 1});
       },
       {2},
       {1}},
      {"Trim(0) empties", {1, 2, 3}, {0, 0, 0}, [](auto& b) { b.Trim(0); }, {}, {}},
      {"Trim at the size does nothing", {1, 2, 3}, {0, 1, 2}, [](auto& b) { b.Trim(3); }, {1, 2, 3}, {0, 1, 2}},
      {"Trim above the size does nothing", {1, 2}, {0, 1}, [](auto& b) { b.Trim(10); }, {1, 2}, {0, 1}},
      {"SetCounts sets the listed values",
       {1, 2, 1},
       {0, 0, 0},
       [](auto& b) {
         // Both entries equal to 1 get the count 4, the unlisted 2 keeps its 0, and 8 is skipped
         // because the bag does not hold it.
         b.SetCounts(std::map<int32_t, int>{{1, 4}, {8, 2}});
       },
       {1, 2, 1},
       {4, 0, 4}},
      {"AddValue appends with count 0", {1}, {3}, [](auto& b) { b.AddValue(5); }, {1, 5}, {3, 0}},
  };
  for (const Case& c : cases) {
    BetterIntRandom bag(c.values);
    bag.counts = c.counts;
    c.edit(bag);
    EXPECT_EQ(bag.values, c.wantValues) << c.name;
    EXPECT_EQ(bag.counts, c.wantCounts) << c.name;
  }
}

TEST(BetterRandom, TrimAndExcludeRandomKeepCountsWithTheirValues) {
  Random::Seed(9);
  BetterIntRandom bag(0, 8);
  // Each count is tagged as 100 plus its value, so a pair that comes apart shows up whichever
  // entries the random removal takes.
  for (size_t i = 0; i < bag.counts.size(); ++i) bag.counts[i] = 100 + bag.values[i];
  bag.Trim(5);
  ASSERT_EQ(bag.Count(), 5);
  bag.ExcludeRandom();
  ASSERT_EQ(bag.Count(), 4);
  for (size_t i = 0; i < bag.values.size(); ++i) EXPECT_EQ(bag.counts[i], 100 + bag.values[i]);
  BetterIntRandom empty;
  empty.ExcludeRandom();
  EXPECT_EQ(empty.Count(), 0);
}

TEST(BetterRandom, ForEachVisitsInOrder) {
  BetterIntRandom bag(3, 6);
  std::vector<int32_t> seen;
  bag.ForEach([&](const int32_t& v) { seen.push_back(v); });
  EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5}));
  std::vector<int> indices;
  bag.ForEach([&](const int32_t& v, int i) { indices.push_back(i * 10 + v); });
  EXPECT_EQ(indices, (std::vector<int>{3, 14, 25}));
}

TEST(BetterRandom, EntityRecordsCompareByIdentity) {
  LevelEntity a, b;  // equal fields, different records
  BetterRandom<LevelEntity*> bag(std::vector<LevelEntity*>{&a, &b});
  // Pointers are compared as addresses, so only b goes although a has equal fields.
  bag.Exclude(&b);
  ASSERT_EQ(bag.Count(), 1);
  EXPECT_EQ(bag.Get(0), &a);
}

TEST(BetterRandom, CellCoordsCompareByValue) {
  BetterRandom<CellCoord> bag(std::vector<CellCoord>{{1, 2}, {3, 4}});
  bag.Exclude(CellCoord{3, 4});
  ASSERT_EQ(bag.Count(), 1);
  EXPECT_EQ(bag.Get(0), CellCoord(1, 2));
}

TEST(ListUtils, ShuffleIsAFisherYatesPermutation) {
  Random::Seed(4);
  std::vector<int> list(20);
  std::iota(list.begin(), list.end(), 0);
  ListUtils::Shuffle(list);
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(20);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(sorted, identity);
  EXPECT_NE(list, identity);

  // The same draws as written out: k in [0, n), then n - 1, swap k and n.
  Random::Seed(4);
  std::vector<int> expected = identity;
  // Starts from the same seed, so any change in the order or ranges of the shuffle's draws shows.
  // The first round swaps a k from 0 to 19 with index 19, and the loop ends after 19 draws.
  for (int n = 20; n > 1;) {
    const int k = Random::Range(0, n);
    --n;
    std::swap(expected[static_cast<size_t>(k)], expected[static_cast<size_t>(n)]);
  }
  EXPECT_EQ(list, expected);

  std::vector<int> one{5};
  ListUtils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});
}

}  // namespace
}  // namespace hc
