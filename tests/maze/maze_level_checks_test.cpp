// The checks a maze level passes before it ships, as the level tools' verify reports them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "levels/level.h"
#include "levels/level_set.h"
#include "levels/solution_table.h"
#include "maze/maze_fixture.h"
#include "maze/maze_solver.h"
#include "platform/core/format.h"
#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// A set of these maze levels in `dir`, with the shipped set's looks.
fs::path WriteMazeSet(const TempDir& dir, const std::vector<std::pair<std::string, std::shared_ptr<Level>>>& levels) {
  Json set = *ReadJsonFile((fs::path(HEADCOUNT_SOURCE_DIR) / "content" / "maze_levelset.json").string());
  set["levels"] = Json::array();
  for (const auto& [file, level] : levels) {
    EXPECT_TRUE(level->SaveFile(dir.path() / file));
    set["levels"].push_back(file);
  }
  EXPECT_TRUE(WriteJsonFile((dir.path() / "set.json").string(), set));
  return dir.path() / "set.json";
}

ToolRun Verify(const TempDir& dir, const fs::path& set, const std::string& flags) {
  return RunProgram(LevelsTool(), "verify --levelset " + Quoted(set.string()) + " " + flags, dir.path(),
                    ProgramOutput::Apart, "SDL_AUDIODRIVER=dummy ");
}

// The frames the played maze took, from verify's line for it; -1 when it printed none.
int PlayedFrames(const ToolRun& run) {
  const size_t at = run.out.find(" frames");
  if (at == std::string::npos) return -1;
  const size_t from = run.out.rfind(' ', at - 1);
  return std::stoi(run.out.substr(from + 1, at - from - 1));
}

// The frame time, the jitter and the seed of verify reach the maze levels it plays.
TEST(MazeLevelChecks, VerifyPlaysMazesOnTheClockItIsGiven) {
  TempDir dir;
  const fs::path set = WriteMazeSet(dir, {{"Small.json", MazeLevelFromRows({"G..", "...", "S.e"}, 60)}});
  struct Case {
    const char* flags;
    int frames = 0;
  };
  Case cases[] = {
      {"--fixed-dt 0.05"}, {"--fixed-dt 0.025"}, {"--jitter --seed 3"}, {"--jitter --seed 4"}, {"--jitter --seed 3"}};
  for (Case& c : cases) {
    const ToolRun run = Verify(dir, set, c.flags);
    EXPECT_EQ(run.exitCode, 0) << c.flags << ":\n" << run.out;
    c.frames = PlayedFrames(run);
    EXPECT_GT(c.frames, 0) << c.flags << ":\n" << run.out;
  }
  EXPECT_NEAR(static_cast<float>(cases[1].frames) / static_cast<float>(cases[0].frames), 2.0f, 0.4f)
      << "half the frame time, twice the frames";
  EXPECT_EQ(cases[2].frames, cases[4].frames) << "the same seed, the same frames";
  EXPECT_NE(cases[2].frames, cases[3].frames) << "another seed, other frame times";
}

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

// The shipped maze set starts easy and tightens: the slack of each level (its time limit less the
// moment its stored plan has the energy full) leaves at least half the time on the first three
// levels, more than the middle of the rest does, and never less than 15 % later on.
TEST(MazeLevelChecks, TheShippedSlackStartsWideAndNeverRunsThin) {
  const fs::path setFile = fs::path(HEADCOUNT_SOURCE_DIR) / "content" / "maze_levelset.json";
  const std::shared_ptr<LevelSet> set = LevelSet::LoadFile(setFile);
  ASSERT_TRUE(set);
  const SolutionTable table = SolutionTable::LoadBeside(setFile);
  std::vector<float> shares;
  for (const std::string& file : set->levelFiles) {
    LevelResult loaded = Level::LoadFile(setFile.parent_path() / file);
    ASSERT_TRUE(loaded.ok()) << file;
    const StoredSolution* plan = table.Find(*loaded.level);
    ASSERT_NE(plan, nullptr) << file << ": no stored plan";
    shares.push_back(SlackOf(loaded.level->time, plan->timeToFull).share);
  }
  constexpr size_t kEasy = 3;
  ASSERT_GT(shares.size(), kEasy);
  std::vector<float> rest(shares.begin() + kEasy, shares.end());
  std::sort(rest.begin(), rest.end());
  const float median = rest[rest.size() / 2];
  for (size_t i = 0; i < shares.size(); ++i) {
    SCOPED_TRACE(Format("level {0} ({1})", i + 1, set->levelFiles[i]));
    if (i < kEasy) {
      EXPECT_GE(shares[i], 0.5f);
      EXPECT_GT(shares[i], median);
    } else {
      EXPECT_GE(shares[i], 0.15f);
    }
  }
}

}  // namespace
}  // namespace hc
