// The checks a maze level passes before it ships, as the level tools' verify reports them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "levels/level.h"
#include "maze/maze_fixture.h"
#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

TEST(MazeLevelChecks, VerifyRefusesALevelThatCompletesAtSpawnOrCanNeverEnd) {
  struct Case {
    const char* file;
    std::shared_ptr<Level> level;
    const char* printed;  // the verdict verify prints for it
  };
  // A goal walled off from the start: without a time limit nothing would ever end the level.
  const std::vector<MazeWallAt> wall = {{{1, 0}, 1, LevelEntityType::Wall}};
  const Case cases[] = {
      {"Good.json", MazeLevelFromRows({"S.e.G"}, 60), "OK Good.json"},
      {"StartOnGoal.json", MazeLevelFromRows({"...e."}, 60),
       "FAIL StartOnGoal.json: maze: the ball starts on the goal: the level would complete at spawn"},
      {"Stuck.json", MazeLevelFromRows({"S.e.G"}, 0, wall), "FAIL Stuck.json: maze: no time limit and no way to win"},
      {"Timed.json", MazeLevelFromRows({"S.e.G"}, 60, wall), "FAIL Timed.json: maze: no safe plan"},
  };
  // The start on the goal: both on the first cell.
  cases[1].level->AddEntity({0, 0}, LevelEntityType::Trap, 0);
  cases[1].level->AddEntity({0, 0}, LevelEntityType::Goal, 0);
  TempDir dir;
  Json set = *ReadJsonFile((fs::path(HEADCOUNT_SOURCE_DIR) / "content" / "maze_levelset.json").string());
  set["levels"] = Json::array();
  for (const Case& c : cases) {
    ASSERT_TRUE(c.level->SaveFile(dir.path() / c.file));
    set["levels"].push_back(c.file);
  }
  ASSERT_TRUE(WriteJsonFile((dir.path() / "set.json").string(), set));
  const ToolRun run =
      RunProgram(LevelsTool(), "verify --no-play --levelset " + Quoted((dir.path() / "set.json").string()), dir.path(),
                 ProgramOutput::Apart, "SDL_AUDIODRIVER=dummy ");
  EXPECT_EQ(run.exitCode, 1);
  for (const Case& c : cases) EXPECT_NE(run.out.find(c.printed), std::string::npos) << c.file << ":\n" << run.out;
}

}  // namespace
}  // namespace hc
