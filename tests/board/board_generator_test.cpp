// The board generator: what its proof refuses, that a seed always draws the same proven level
// inside its band, and the key that tells boards apart up to mirroring. The daily puzzle built on it.

#include "board/board_generator.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "board/daily_board.h"
#include "board_sketch.h"

namespace hc {
namespace {

using T = LevelEntityType;

// Sets the slide range alone and leaves the rest of the band at its defaults, so a case that needs
// another limit, such as a margin or a member cap, changes it on the returned copy.
BoardBand Band(int minSlides, int maxSlides) {
  BoardBand band;
  band.minSlides = minSlides;
  band.maxSlides = maxSlides;
  return band;
}

// Each sketch names the crowd counts player first, then enemy. Both the verdict and the reason are
// checked, because several cases share OutsideBand or Unwinnable and only the text tells which
// rule refused the board.
TEST(BoardGeneratorProof, RefusesWhatIsNotAFairPuzzleAndSaysWhy) {
  // Three columns, the crowds at either end of the middle one; they meet on (1, 3).
  const std::vector<std::string> open = {".E.", "...", "...", "...", "...", "...", ".P."};
  struct Case {
    const char* name;
    BoardSketch sketch;
    BoardBand band;
    BoardVerdict verdict;
    // Compared as a prefix, so a case may stop before a part that varies: "unwinnable: none of
    // the" leaves the rest of the sentence open.
    const char* reason;  // the start of the reason given
  };
  // With 5 against 6, a plus of 3 at (0, 1) needs one slide east: on (1, 1) the player alone takes
  // it and 8 beats 6. From (0, 2) one slide reaches only (1, 2), beside the meeting cell, where
  // both crowds take it and 8 loses to 9; a second slide brings it to (1, 1). That is why the same
  // pieces give shortest solutions of 1 and 2.
  const Case cases[] = {
      {"the player already outnumbers the enemy", BoardSketch(open, 5, 4), Band(1, 4), BoardVerdict::AlreadyWon,
       "already won at start"},
      {"a plus of 1 cannot make 2 beat 9", BoardSketch(open, 2, 9).Put(T::Goal, {0, 1}, 1), Band(1, 4),
       BoardVerdict::Unwinnable, "unwinnable: none of the"},
      {"a missing row parts the crowds for good", BoardSketch({".E.", "...", "...", "   ", "...", "...", ".P."}, 5, 4),
       Band(1, 4), BoardVerdict::Unwinnable, "unwinnable: no arrangement gives the crowds a path"},
      {"one slide wins, the band asks for two", BoardSketch(open, 5, 6).Put(T::Goal, {0, 1}, 3), Band(2, 4),
       BoardVerdict::OutsideBand, "outside the band: shortest solution 1 slides (band 2 to 4)"},
      {"two slides win, the band allows one", BoardSketch(open, 5, 6).Put(T::Goal, {0, 2}, 3), Band(1, 1),
       BoardVerdict::OutsideBand, "outside the band: shortest solution 2 slides (band 1 to 1)"},
      {"two slides win inside the band", BoardSketch(open, 5, 6).Put(T::Goal, {0, 2}, 3), Band(1, 4),
       BoardVerdict::Proven, "proven: shortest solution 2 slides"},
      {"the only win is by one member, the band asks for two", BoardSketch(open, 5, 7).Put(T::Goal, {0, 1}, 3),
       [] {
         // The one slide gives 5 + 3 = 8 against 7, a margin of 1. The slide range would accept
         // it, so the margin is what refuses the board.
         BoardBand b = Band(1, 4);
         b.minMargin = 2;
         return b;
       }(),
       BoardVerdict::OutsideBand, "outside the band: the shortest solution wins by 1 members (band 2 or more)"},
      {"a plus the band requires is missing", BoardSketch(open, 5, 6).Put(T::Trap, {0, 1}, 3),
       [] {
         // The piece on the board is a minus, so a required plus is absent whatever the solution
         // looks like.
         BoardBand b = Band(1, 4);
         b.required = {T::Goal};
         return b;
       }(),
       BoardVerdict::OutsideBand, "outside the band: no plus piece"},
      {"the crowds could outgrow the members pool", BoardSketch(open, 5, 6).Put(T::GoalMul, {0, 2}, 3),
       [] {
         // The bound adds the most each crowd could reach: 5 x 3 = 15 and 6 x 3 = 18 make 33, one
         // above this cap.
         BoardBand b = Band(1, 4);
         b.maxMembers = 32;
         return b;
       }(),
       BoardVerdict::OutsideBand, "outside the band: the crowds may grow to 33 members together (32 at most)"},
      {"two crowds a side", BoardSketch({"EE.", "...", ".P."}, 5, 6), Band(1, 4), BoardVerdict::NotABoard,
       "not a board"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BoardProof proof = ProveBoard(c.sketch.level, c.band);
    EXPECT_EQ(proof.verdict, c.verdict) << proof.reason;
    EXPECT_TRUE(proof.reason.starts_with(c.reason)) << proof.reason;
  }
}

// The counts are as hopeless as in the unwinnable case above (2 + 1 against 9), but a search cut
// short may not claim that. It has to answer Unproven, which keeps "no solution exists" apart from
// "none found yet".
TEST(BoardGeneratorProof, RefusesWhatItCannotProveWithinTheStateLimit) {
  BoardSketch sketch({".E.", "...", "...", ".P."}, 2, 9);
  sketch.Put(T::Goal, {0, 1}, 1);
  BoardBand band = Band(1, 4);
  // Low enough that the search stops before it has seen every place the plus can be slid to.
  band.stateLimit = 3;
  const BoardProof proof = ProveBoard(sketch.level, band);
  EXPECT_EQ(proof.verdict, BoardVerdict::Unproven) << proof.reason;
}

// Generates twice from one seed and compares the text, then checks the level without relying on
// the generator's own proof: it is read back, solved again and measured against the band. The
// bands grow from a single plus on 3 x 6 to five kinds of piece on 5 x 8 that need 4 to 6 slides.
TEST(BoardGenerator, ASeedDrawsTheSameProvenLevelInsideItsBand) {
  struct Case {
    std::vector<T> pieces;
    int width, height, minTiles, maxTiles, holes, minSlides, maxSlides;
  };
  const Case cases[] = {
      {{T::Goal}, 3, 6, 1, 2, 0, 1, 2},
      {{T::Goal, T::Trap, T::Obstacle}, 4, 7, 2, 3, 2, 2, 4},
      {{T::Goal, T::Trap, T::GoalMul, T::TrapDiv, T::Obstacle}, 5, 8, 3, 4, 3, 4, 6},
  };
  for (const Case& c : cases) {
    BoardBand band;
    band.pieces = c.pieces;
    band.width = c.width, band.height = c.height;
    band.minTiles = c.minTiles, band.maxTiles = c.maxTiles, band.maxHoles = c.holes;
    band.minSlides = c.minSlides, band.maxSlides = c.maxSlides;
    band.time = 50;
    for (uint64_t seed : {1ull, 99ull, 123456789ull}) {
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " seed " << seed);
      const GeneratedBoard a = GenerateBoard(band, seed);
      const GeneratedBoard b = GenerateBoard(band, seed);
      ASSERT_TRUE(a.level.has_value()) << a.proof.reason;
      ASSERT_TRUE(b.level.has_value());
      EXPECT_EQ(a.level->ToJsonText(), b.level->ToJsonText());
      // The reported seed is that of the attempt that succeeded, counted from zero: a level found
      // on the first attempt carries DeriveSeed(seed, 0), one found on the third DeriveSeed(seed,
      // 2).
      EXPECT_EQ(a.seed, DeriveSeed(seed, a.attempts - 1));

      // What the game reads: a level file's text read back holds the same board.
      const LevelResult read = Level::FromText(a.level->ToJsonText());
      // Must hold before the level is dereferenced below.
      ASSERT_TRUE(read.ok()) << read.error.ToString();
      EXPECT_EQ(read.level->width, c.width);
      EXPECT_EQ(read.level->time, 50);
      const SolveResult solved = SolveBoard(*read.level);
      ASSERT_TRUE(solved.ok()) << solved.reason;
      // The board as dealt must not win by itself, or there would be nothing to solve.
      EXPECT_FALSE(solved.start.win);
      EXPECT_GE(static_cast<int>(solved.moves.size()), c.minSlides);
      EXPECT_LE(static_cast<int>(solved.moves.size()), c.maxSlides);
      const std::optional<BoardModel> model = BoardModel::FromLevel(*read.level);
      EXPECT_GE(static_cast<int>(model->tiles().size()), c.minTiles);
      EXPECT_LE(static_cast<int>(model->tiles().size()), c.maxTiles);
      // Only kinds listed in the band may be drawn; a piece from outside it would break a band
      // meant to be simpler.
      for (const SolverTile& tile : model->tiles())
        EXPECT_NE(std::find(c.pieces.begin(), c.pieces.end(), tile.type), c.pieces.end());
      // The band above sets no member cap, so this holds the level to the default one.
      EXPECT_LE(LargestCrowd(*read.level, T::TilePlayer) + LargestCrowd(*read.level, T::TileEnemy), band.maxMembers)
          << "the members pool holds both crowds";
    }
  }
}

// Three ways a band can be impossible: no kinds of piece, a slide minimum above its maximum (5
// over 3), and a crowd offered as a piece. The band is reset between them so that each fault is
// tested alone.
TEST(BoardGenerator, ABandThatCannotMakeLevelsIsRefused) {
  BoardBand band;
  band.pieces.clear();
  EXPECT_FALSE(GenerateBoard(band, 1).level.has_value());
  band = BoardBand{};
  band.minSlides = 5, band.maxSlides = 3;
  EXPECT_NE(band.Problem(), "");
  band = BoardBand{};
  band.pieces = {T::TilePlayer};
  EXPECT_NE(band.Problem(), "");
}

// Mirroring sends x to 3 - x on this board of width 4: the enemy goes from column 1 to 2, the
// player from 2 to 1 and the plus from 0 to 3. The plus lies in the middle row, so turning the
// board upside down leaves it in place and only the crowds trade ends, which must still change the
// key.
TEST(BoardShapeKey, IsTheSameForABoardAndItsMirrorOnly) {
  const std::vector<std::string> rows = {".E..", "....", "..P."};
  BoardSketch board(rows, 3, 5);
  board.Put(T::Goal, {0, 1}, 2);
  BoardSketch mirrored({"..E.", "....", ".P.."}, 3, 5);
  mirrored.Put(T::Goal, {3, 1}, 2);
  BoardSketch otherValue(rows, 3, 5);
  otherValue.Put(T::Goal, {0, 1}, 3);
  BoardSketch otherCell(rows, 3, 5);
  otherCell.Put(T::Goal, {1, 1}, 2);
  BoardSketch upsideDown({"..P.", "....", ".E.."}, 3, 5);
  upsideDown.Put(T::Goal, {0, 1}, 2);
  EXPECT_EQ(BoardShapeKey(board.level), BoardShapeKey(mirrored.level));
  EXPECT_NE(BoardShapeKey(board.level), BoardShapeKey(otherValue.level));
  EXPECT_NE(BoardShapeKey(board.level), BoardShapeKey(otherCell.level));
  EXPECT_NE(BoardShapeKey(board.level), BoardShapeKey(upsideDown.level));
}

// --- the daily puzzle ------------------------------------------------------------------------

TEST(DailyDate, ReadsRealDatesOnlyAndCountsDays) {
  struct Case {
    const char* text;
    bool ok;
    int64_t day;
    int weekday;  // 0 Monday
  };
  // Day 0 is 1970-01-01, a Thursday, so the weekday is (day + 3) mod 7: 20821 + 3 leaves 6, a
  // Sunday. 2000-03-01 counts on 2000 being a leap year. Refused are days and months that do not
  // exist, missing zero padding, other separators and empty text.
  const Case cases[] = {
      {"1970-01-01", true, 0, 3},     {"2027-01-03", true, 20821, 6}, {"2024-02-29", true, 19782, 3},
      {"2000-03-01", true, 11017, 2}, {"2023-02-29", false, 0, 0},    {"2027-13-01", false, 0, 0},
      {"2027-1-3", false, 0, 0},      {"2027/01/03", false, 0, 0},    {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<DailyDate> date = DailyDate::Parse(c.text);
    ASSERT_EQ(date.has_value(), c.ok);
    // A refused text has no date to read, so the checks below are for real dates only.
    if (!c.ok) continue;
    EXPECT_EQ(date->ToString(), c.text);
    EXPECT_EQ(date->DayNumber(), c.day);
    EXPECT_EQ(date->Weekday(), c.weekday);
  }
}

TEST(DailyBoard, EachDateHasItsOwnProvenBoardTheSameOnEveryRun) {
  // Holds the shape keys of the dates seen so far. Since a key is equal for mirror images, a date
  // that merely mirrors an earlier board fails too.
  std::set<std::string> shapes;
  for (const char* text : {"2027-01-04", "2027-01-05", "2027-01-06", "2027-01-07", "2027-01-08", "2027-01-09",
                           "2027-01-10", "2028-02-29", "2030-12-31"}) {
    SCOPED_TRACE(text);
    const DailyDate date = *DailyDate::Parse(text);
    const DailyBoard a = MakeDailyBoard(date);
    const DailyBoard b = MakeDailyBoard(date);
    ASSERT_TRUE(a.ok()) << a.generated.proof.reason;
    EXPECT_EQ(a.generated.level->ToJsonText(), b.generated.level->ToJsonText());
    // The date's seed goes through the same attempt rule as any other seed, so date and attempt
    // count together reproduce the board.
    EXPECT_EQ(a.generated.seed, DeriveSeed(DailySeed(date), a.generated.attempts - 1));
    // Proven again from the level alone, inside the day's band.
    const BoardProof proof = ProveBoard(*a.generated.level, a.band);
    EXPECT_TRUE(proof.proven()) << proof.reason;
    // The fresh solve must find the same shortest length the daily board reports, not just some
    // solution.
    EXPECT_EQ(static_cast<int>(proof.solve.moves.size()), a.shortest());
    EXPECT_GE(a.shortest(), a.band.minSlides);
    EXPECT_LE(a.shortest(), a.band.maxSlides);
    EXPECT_GE(proof.solve.end.margin, 2) << "a member in hand for the real fight";
    EXPECT_LE(LargestCrowd(*a.generated.level, T::TilePlayer) + LargestCrowd(*a.generated.level, T::TileEnemy), 96);
    EXPECT_TRUE(shapes.insert(BoardShapeKey(*a.generated.level)).second) << "the same board as another date";
  }
}

// Walks Monday to Sunday and asks for the bands alone, with no board generated. The slide minimum
// may stay level from one day to the next but must not drop.
TEST(DailyBoard, TheWeekRisesFromEasyToExpert) {
  // 2027-01-04 is a Monday.
  std::vector<std::string> names;
  int previousMin = 0;
  for (int day = 4; day <= 10; ++day) {
    std::string name;
    const BoardBand band = DailyBand(DailyDate{2027, 1, day}, &name);
    EXPECT_GE(band.minSlides, previousMin);
    previousMin = band.minSlides;
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"easy", "easy", "medium", "medium", "hard", "hard", "expert"}));
}

}  // namespace
}  // namespace hc
