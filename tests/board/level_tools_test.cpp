// headcount-levels solve, show and verify, run as a designer runs them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/level.h"
#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedSet = fs::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";

// The tool's findings are what it printed; its log goes elsewhere.
ToolRun RunTool(const TempDir& dir, const std::string& arguments) {
  return RunProgram(LevelsTool(), arguments, dir.path(), ProgramOutput::Apart, "SDL_AUDIODRIVER=dummy ");
}

// The corridor of the autoplay tests: the +5 beside the meeting cell wins in three slides against
// an enemy of `enemyCount`: down the side column and into the corridor on (0, 1), the one cell of
// the user's half the enemy's chasers do not reach.
Level Corridor(int enemyCount) {
  Level level;
  level.width = 2;
  level.height = 7;
  level.time = 120;
  for (int y = 1; y < 6; ++y) level.AddEntity({0, y}, LevelEntityType::Tile, 0);
  for (int y = 1; y < 4; ++y) level.AddEntity({1, y}, LevelEntityType::Tile, 0);
  level.AddEntity({0, 0}, LevelEntityType::TilePlayer, 0)->count = 5;
  level.AddEntity({0, 6}, LevelEntityType::TileEnemy, 0)->count = enemyCount;
  level.AddEntity({1, 3}, LevelEntityType::Goal, 0)->count = 5;
  return level;
}

class LevelTools : public ::testing::Test {
 protected:
  // Writes a level file into the temporary folder and answers its path.
  fs::path Write(const std::string& name, const Level& level) {
    const fs::path path = dir.path() / name;
    EXPECT_TRUE(level.SaveFile(path));
    return path;
  }
  // A level set with the shipped looks and these level files.
  fs::path WriteSet(const std::vector<std::string>& files) {
    Json set = *ReadJsonFile(kShippedSet.string());
    set["levels"] = Json::array();
    for (const std::string& f : files) set["levels"].push_back(f);
    const fs::path path = dir.path() / "levelset.json";
    EXPECT_TRUE(WriteJsonFile(path.string(), set));
    return path;
  }

  TempDir dir;
};

TEST_F(LevelTools, SolvePrintsTheShortestSlidesOrWhyThereAreNone) {
  const fs::path good = Write("Good.json", Corridor(8));
  ToolRun run = RunTool(dir, "solve " + Quoted(good.string()));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("Good.json: solved in 3 slides\n  1. (1, 3) south\n  2. (1, 2) south\n  3. (1, 1) west\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("forecast: player 5 -> 10, enemy 8 -> 8, margin 2"), std::string::npos) << run.out;

  // An unwinnable level and a broken file: both reported, and the run fails.
  const fs::path hopeless = Write("Hopeless.json", Corridor(50));
  const fs::path broken = dir.path() / "Broken.json";
  std::ofstream(broken) << "{\"width\": 3";
  run =
      RunTool(dir, "solve " + Quoted(good.string()) + " " + Quoted(hopeless.string()) + " " + Quoted(broken.string()));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Hopeless.json: no winning arrangement within 16 slides"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Broken.json: cannot be read:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Good.json: solved in 3 slides"), std::string::npos) << run.out;
}

TEST_F(LevelTools, ShowDrawsTheBoardAndTheSolvedBoard) {
  const fs::path good = Write("Good.json", Corridor(8));
  const ToolRun run = RunTool(dir, "show --solved " + Quoted(good.string()));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("2 x 7 cells, 1 tiles, 120 s, player 5 against enemy 8"), std::string::npos) << run.out;
  // The top row (the enemy's) comes first; the +5 stands beside the meeting cell at the start
  // and in the corridor, on the user's path, after the solution.
  EXPECT_NE(run.out.find("  6   E8o     \n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  3    .X   +5\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  1   +5*    .\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("solved in 3 slides"), std::string::npos) << run.out;
  // At the start the forecast names the cell whose bonus the enemy's chasers may take; after the
  // solution no cell is left in their reach.
  EXPECT_NE(run.out.find("at start: player 5 -> 5, enemy 8 -> 8, margin -8; paths of 4 and 4 cells, meeting at (0, 3); "
                         "the enemy's chasers may take the tile on (1, 3)\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("chasers", run.out.find("solved in 3 slides")), std::string::npos) << run.out;
}

TEST_F(LevelTools, VerifyPlaysEachSolutionInTheGameAndFailsOnAnyBadLevel) {
  Write("Good.json", Corridor(8));
  Level wonAtStart = Corridor(8);
  wonAtStart.entities.back()->position = {0, 1};
  Write("Easy.json", wonAtStart);
  const fs::path set = WriteSet({"Good.json", "Missing.json", "Easy.json"});
  const ToolRun run = RunTool(dir, "verify --levelset " + Quoted(set.string()));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("OK Good.json; won in the game: completed after 3 slides"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("002    FAIL Missing.json: cannot be read:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("003    FAIL Easy.json: already won at start"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("verify: 3 levels, 2 failed"), std::string::npos) << run.out;
}

TEST_F(LevelTools, VerifyWithoutPlayPassesASetOfGoodLevels) {
  Write("Good.json", Corridor(8));
  const fs::path set = WriteSet({"Good.json"});
  const ToolRun run = RunTool(dir, "verify --no-play --levelset " + Quoted(set.string()));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("OK Good.json; not played"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("verify: 1 levels, 0 failed"), std::string::npos) << run.out;
}

// The solutions kept beside a set stand in for the search while they still win the level as it
// is; a search holds them to what it finds, and a stale or broken table only costs a search.
TEST_F(LevelTools, VerifyTakesTheStoredSolutionsWhileTheyHoldAndTheSearchChecksThem) {
  Write("Good.json", Corridor(8));
  const fs::path set = WriteSet({"Good.json"});
  const fs::path table = dir.path() / "solutions.json";
  const std::string verify = "verify --no-play --levelset " + Quoted(set.string());

  ToolRun run = RunTool(dir, "verify --write-solutions --no-play --levelset " + Quoted(set.string()));
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::optional<Json> written = ReadJsonFile(table.string());
  ASSERT_TRUE(written) << run.out;
  ASSERT_EQ((*written)["levels"].size(), 1u);
  EXPECT_EQ((*written)["levels"][0]["file"], "Good.json");
  EXPECT_EQ((*written)["levels"][0]["slides"].size(), 3u);

  run = RunTool(dir, verify);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("OK Good.json (stored solution); not played"), std::string::npos) << run.out;
  run = RunTool(dir, "verify --search --no-play --levelset " + Quoted(set.string()));
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("OK Good.json; not played"), std::string::npos) << run.out;

  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* searchSays;
  };
  const Case cases[] = {
      {"a stored slide that loses",
       [&] {
         Json spoiled = *written;
         spoiled["levels"][0]["slides"] = Json::parse("[[1, 3, 2]]");
         WriteJsonFile(table.string(), spoiled);
       },
       "holds another solution than the search finds"},
      {"the level changed since it was solved",
       [&] {
         WriteJsonFile(table.string(), *written);
         Write("Good.json", Corridor(7));
       },
       "holds no solution for it"},
      {"a table that cannot be read", [&] { std::ofstream(table) << "{\"levels\": [1, 2"; },
       "holds no solution for it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("Good.json", Corridor(8));
    c.spoil();
    run = RunTool(dir, verify);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("OK Good.json; not played"), std::string::npos) << run.out;
    run = RunTool(dir, "verify --search --no-play --levelset " + Quoted(set.string()));
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find(c.searchSays), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace hc
