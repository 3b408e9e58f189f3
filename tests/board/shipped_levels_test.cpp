// The shipped board levels as a set: each has a designer note naming its idea, and the set climbs
// from one-slide lessons to a closing stretch of long puzzles, on a curve read from the solutions
// stored beside the set (no search here: verify holds those to the solver).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "board/board_generator.h"
#include "board/board_solver.h"
#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/solution_table.h"
#include "platform/core/json.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(HEADCOUNT_SOURCE_DIR) / "content";

TEST(ShippedBoardLevels, EveryLevelHasANoteAndTheLastTenTakeFiveSlidesOrMore) {
  std::shared_ptr<LevelSet> set = LevelSet::LoadFile(kContent / "levelset.json");
  ASSERT_GE(set->levelFiles.size(), 40u);

  std::string reason;
  const std::optional<Json> notes = ReadJsonFile((kContent / "levels" / "board" / "notes.json").string(), &reason);
  ASSERT_TRUE(notes.has_value()) << reason;
  std::map<std::string, std::string> ideas;
  for (const auto& entry : notes->at("levels")) ideas[entry.at("file").get<std::string>()] = entry.at("idea");

  const size_t count = set->levelFiles.size();
  for (size_t i = 0; i < count; ++i) {
    const fs::path file = set->levelFiles[i];
    SCOPED_TRACE(file.string());
    const auto idea = ideas.find(file.filename().string());
    ASSERT_NE(idea, ideas.end()) << "no designer note";
    EXPECT_GE(idea->second.size(), 20u) << "a note names the idea in a sentence";
    if (i + 10 < count) continue;
    const LevelResult loaded = Level::LoadFile(kContent / file);
    ASSERT_TRUE(loaded.ok());
    const SolveResult solved = SolveBoard(*loaded.level);
    ASSERT_TRUE(solved.ok()) << solved.reason;
    EXPECT_GE(solved.moves.size(), 5u);
  }
  // No note for a level the set does not list.
  EXPECT_EQ(ideas.size(), count);
}

// The middle of a block's figures (the mean of the two middle ones for an even count).
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

TEST(ShippedBoardLevels, RiseBlockByBlockEndLongAndNeverRepeatABoard) {
  const fs::path setFile = kContent / "levelset.json";
  std::shared_ptr<LevelSet> set = LevelSet::LoadFile(setFile);
  const SolutionTable solutions = SolutionTable::LoadBeside(setFile);
  const size_t count = set->levelFiles.size();
  ASSERT_GE(count, 100u);

  struct Figures {
    int shortest = 0;
    int search = 0;           // arrangements the whole search met
    bool introduces = false;  // a kind of piece first met here
  };
  std::vector<Figures> figures;
  std::set<LevelEntityType> seenPieces;
  std::map<std::string, std::string> shapes;  // shape key -> the file that has it
  for (size_t i = 0; i < count; ++i) {
    const fs::path file = set->levelFiles[i];
    SCOPED_TRACE(file.string());
    const LevelResult loaded = Level::LoadFile(kContent / file);
    ASSERT_TRUE(loaded.ok()) << loaded.error.ToString();
    const StoredSolution* stored = solutions.Find(*loaded.level);
    ASSERT_NE(stored, nullptr) << "no stored solution (run verify --write-solutions)";
    Figures f;
    f.shortest = stored->shortest();
    f.search = stored->arrangements;
    for (const auto& e : loaded.level->entities)
      if (TypeList(Level::OBJECTS).Contains(e->type) && seenPieces.insert(e->type).second) f.introduces = true;
    figures.push_back(f);
    const auto [at, fresh] = shapes.emplace(BoardShapeKey(*loaded.level), file.string());
    EXPECT_TRUE(fresh) << "the same board as " << at->second << ", or its mirror image";
    if (i + 20 >= count) {
      EXPECT_GE(f.shortest, 6) << "the last twenty need six slides or more";
    }
  }

  // Each block of ten asks more than the one before: a longer median solution or a larger median
  // search. The level that first shows a kind of piece is a breather: it takes no more slides than
  // the median of its block.
  double lastShortest = -1, lastSearch = -1;
  for (size_t begin = 0; begin + 10 <= count; begin += 10) {
    SCOPED_TRACE(testing::Message() << "levels " << begin + 1 << " to " << begin + 10);
    std::vector<double> shortest, search;
    for (size_t i = begin; i < begin + 10; ++i) {
      shortest.push_back(figures[i].shortest);
      search.push_back(figures[i].search);
    }
    for (size_t i = begin; i < begin + 10; ++i)
      if (figures[i].introduces) {
        EXPECT_LE(figures[i].shortest, Median(shortest)) << "level " << i + 1 << " brings a new piece, gently";
      }
    const double s = Median(shortest), a = Median(search);
    if (lastShortest >= 0) {
      EXPECT_TRUE(s > lastShortest || a > lastSearch)
          << "median " << s << " slides and " << a << " arrangements, after " << lastShortest << " and " << lastSearch;
    }
    lastShortest = s;
    lastSearch = a;
  }
}

}  // namespace
}  // namespace hc
