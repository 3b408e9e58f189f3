// One arrangement and one seed give one outcome at every frame time: the whole game booted
// headless, autoplay slides the corridor's tile in and starts the run, and the fight is played
// out at steady frame times from 1/30 to 1/144 s and under a jittered clock. The corridors are
// won by a margin of one to three members only, some with a +1 beside the path that the
// crowds' edges may or may not brush, so a check, a step, a wait, a draw or a choice of enemy
// that followed the frame instead of the crowd clock shows as another survivor count.

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <tuple>

#include "board/autoplay.h"
#include "board/game.h"
#include "crowds/mob.h"
#include "crowds/player.h"
#include "platform/core/format.h"
#include "platform/core/random.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

// A clock: a steady frame time, or 0 for one drawn from [1/144, 1/30] s each frame.
struct FrameClock {
  const char* name;
  float frameTime;
};
const FrameClock kClocks[] = {
    {"1/60", 1.0f / 60}, {"1/30", 1.0f / 30}, {"1/120", 1.0f / 120}, {"1/144", 1.0f / 144}, {"jittered", 0.0f}};

// What a run ends with: who won, and what each crowd kept.
struct RunResult {
  Autoplay::Outcome outcome = Autoplay::Outcome::GaveUp;
  int userLeft = -1;
  int enemyLeft = -1;
  bool operator==(const RunResult&) const = default;
};

std::string Describe(const RunResult& r) {
  return Format("outcome {0}, user {1} left, enemy {2} left", static_cast<int>(r.outcome), r.userLeft, r.enemyLeft);
}

// A corridor of seven cells, the user's 5 at the bottom and the enemy at the top, with a tile
// to slide in beside its second cell and, when `sideRow` is set, a +1 beside that row.
struct Arrangement {
  const char* name;
  LevelEntityType piece;
  int count;
  int enemy;
  int sideRow;  // 0: no +1 beside the path
  int margin;   // the user's crowd less the enemy's, had nobody touched the +1
};
const Arrangement kArrangements[] = {
    {"plus5", LevelEntityType::Goal, 5, 8, 0, 2},
    {"plus4", LevelEntityType::Goal, 4, 8, 0, 1},
    {"times6_side", LevelEntityType::GoalMul, 6, 29, 2, 1},
    {"times8_side", LevelEntityType::GoalMul, 8, 38, 3, 2},
};

std::shared_ptr<Level> Build(const Arrangement& a) {
  auto level = CorridorLevel(a.piece, a.count);
  level->FindEntity({0, 6}, {LevelEntityType::TileEnemy})->count = a.enemy;
  if (a.sideRow > 0) {
    level->AddEntity({1, a.sideRow}, LevelEntityType::Tile, 0);
    level->AddEntity({1, a.sideRow}, LevelEntityType::Goal, 0)->count = 1;
  }
  return level;
}

class FrameRateTest : public HeadlessGameTest, public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {
 protected:
  // Boots on the corridor, lets autoplay play it at this clock, and reads the crowds at the result.
  RunResult Play(const Arrangement& arrangement, uint32_t seed, const FrameClock& clock) {
    Random::Seed(seed);
    BootHeadless({Build(arrangement)});
    Autoplay* autoplay = StartAutoplay();
    autoplay->continueAfterResult = false;
    std::mt19937 draw(seed);
    std::uniform_real_distribution<float> jitter(1.0f / 144, 1.0f / 30);
    for (float played = 0; autoplay->runs().empty() && played < 120.0f;) {
      const float dt = clock.frameTime > 0 ? clock.frameTime : jitter(draw);
      engine->Step(dt);
      played += dt;
    }
    RunResult result;
    if (autoplay->runs().empty() || !Game::HasInstance()) return result;
    result.outcome = autoplay->runs().front().outcome;
    for (Player* leader : Game::Instance()->GetPlayers())
      if (leader && leader->mob) (leader->team == 0 ? result.userLeft : result.enemyLeft) = leader->mob->Count();
    return result;
  }
};

TEST_P(FrameRateTest, AKnifeEdgeCorridorEndsTheSameAtEveryFrameTime) {
  const auto [index, seed] = GetParam();
  const Arrangement& arrangement = kArrangements[index];
  RunResult first;
  for (const FrameClock& clock : kClocks) {
    const RunResult result = Play(arrangement, seed, clock);
    ASSERT_NE(result.userLeft, -1) << "no result at " << clock.name;
    if (&clock == &kClocks[0]) {
      // At the designed rate the corridor is won, by its margin or close to it.
      first = result;
      EXPECT_EQ(first.outcome, Autoplay::Outcome::Completed) << Describe(first);
      EXPECT_EQ(first.enemyLeft, 0) << Describe(first);
      EXPECT_GE(first.userLeft, 1) << Describe(first);
      EXPECT_LE(first.userLeft, arrangement.margin + (arrangement.sideRow > 0 ? 1 : 0)) << Describe(first);
    } else {
      EXPECT_EQ(result, first) << "at " << clock.name << ": " << Describe(result) << "; at 1/60: " << Describe(first);
    }
    TearDown();
    SetUp();
  }
}

// Every arrangement with seeds 1 to 5.
INSTANTIATE_TEST_SUITE_P(Corridor, FrameRateTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kArrangements))),
                                            ::testing::Values(1u, 2u, 3u, 4u, 5u)),
                         [](const auto& info) {
                           return Format("{0}_seed{1}", kArrangements[std::get<0>(info.param)].name,
                                         static_cast<int>(std::get<1>(info.param)));
                         });

}  // namespace
}  // namespace hc
