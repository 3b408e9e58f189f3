// The headcount-levels program, run as a designer runs it.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "levels/level.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

namespace hc {
namespace {

namespace fs = std::filesystem;

// Runs the command-line program against a temporary folder and judges it by its exit code, by text
// in its captured log and by the files it leaves. Generate wraps the generate subcommand, while
// tests of the other subcommands and of bare options call RunProgram directly. Levels that were
// written are then checked a second way, by loading them with Level::LoadFile or by passing them
// to the solve subcommand. The checks match exact wording from the log, so rewording a message in
// the program means changing the string here too.
const fs::path kShippedSet = fs::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";

// Generating reports in log lines, so both streams are kept together in `log`.
ToolRun Generate(const TempDir& dir, const std::string& arguments) {
  // The arguments travel as one string, so callers must quote paths and JSON themselves.
  return RunProgram(LevelsTool(), "generate " + arguments, dir.path(), ProgramOutput::IntoLog);
}

// Returns bare names in a sorted set, so comparisons do not depend on the order in which the
// folder is listed. Subfolders are not entered, and a missing folder makes directory_iterator
// throw.
std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(HeadcountLevels, GeneratesOneRowIntoAFolder) {
  TempDir dir;
  const fs::path out = dir.path() / "maze";
  const std::string row = Quoted(R"({"length": 3, "width": 7, "height": 5, "trapHoles": 2})");
  const ToolRun run = Generate(dir, "--out " + Quoted(out.string()) + " --row " + row + " --seed 41");
  // Stops the test here on failure, since everything below reads files this run should have
  // written.
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // File names count from 0 and the log counts from 1, so a row of length 3 ends with level 3 in
  // Level2.json.
  EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Level0.json", "Level1.json", "Level2.json"}));
  EXPECT_NE(run.log.find("Created Level 1 At " + (out / "Level0.json").string()), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("Created Level 3 At " + (out / "Level2.json").string()), std::string::npos) << run.log;
  LevelResult level = Level::LoadFile(out / "Level2.json");
  ASSERT_TRUE(level.ok()) << level.error.ToString();
  EXPECT_EQ(level.level->width, 7);
  EXPECT_EQ(level.level->height, 5);
  EXPECT_EQ(level.level->trapHoles, 2);

  // The same seed writes the same files; another seed other mazes.
  const fs::path again = dir.path() / "again";
  ASSERT_EQ(Generate(dir, "--out " + Quoted(again.string()) + " --row " + row + " --seed 41").exitCode, 0);
  const fs::path other = dir.path() / "other";
  ASSERT_EQ(Generate(dir, "--out " + Quoted(other.string()) + " --row " + row + " --seed 42").exitCode, 0);
  // Comparing all three files shows that the seed reaches each level of the row, not just the
  // first.
  for (const char* name : {"Level0.json", "Level1.json", "Level2.json"}) {
    EXPECT_EQ(ReadText(out / name), ReadText(again / name)) << name;
    EXPECT_NE(ReadText(out / name), ReadText(other / name)) << name;
  }
}

TEST(HeadcountLevels, GeneratesEveryRowOfTheLevelSet) {
  TempDir dir;
  const fs::path out = dir.path() / "all";
  const ToolRun run =
      Generate(dir, "--out " + Quoted(out.string()) + " --levelset " + Quoted(kShippedSet.string()) + " --seed 7");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // The lengths of the rows in the shipped set must add up to 30, so adding or resizing a row
  // there changes this count and the last level checked below.
  EXPECT_EQ(FilesIn(out).size(), 30u);
  EXPECT_NE(run.log.find("Created Level 30 At " + (out / "Level29.json").string()), std::string::npos);
  EXPECT_NE(run.log.find("Seed 7"), std::string::npos);
}

// --solvable keeps trying a row until the solver wins each level; a row it never makes winnable
// fails the run, naming the levels kept without a win.
TEST(HeadcountLevels, SolvableFailsTheRunAndNamesTheLevelsItCouldNotMakeWinnable) {
  struct Case {
    const char* name;
    std::string row;
    bool ok;
  };
  // Both rows have length 2, which is why the file count at the end holds for either case. The
  // first has no hazards and 120 on the clock; the second allows 1 for a 9 by 9 maze.
  const Case cases[] = {
      {"roomy",
       R"({"length": 2, "width": 5, "height": 5, "time": 120, "spikes": 0, "slidingDoors": 0,)"
       R"( "laserWalls": 0, "trapHoles": 0, "collectibles": 1, "powerUps": 0})",
       true},
      {"one second for a big maze", R"({"length": 2, "width": 9, "height": 9, "time": 1})", false},
  };
  // A new folder for each case keeps the files of one run out of the count for the next.
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path out = dir.path() / "maze";
    const ToolRun run =
        Generate(dir, "--out " + Quoted(out.string()) + " --row " + Quoted(c.row) + " --seed 5 --solvable 3");
    EXPECT_EQ(run.exitCode == 0, c.ok) << c.name << ": " << run.log;
    if (!c.ok) {
      // These are level numbers counted from 1, so they stand for Level0.json and Level1.json.
      EXPECT_NE(run.log.find("for level 1, 2;"), std::string::npos) << c.name << ": " << run.log;
    }
    EXPECT_EQ(FilesIn(out).size(), 2u) << c.name << ": the levels are written all the same";
  }
}

TEST(HeadcountLevels, RefusesBadInput) {
  TempDir dir;
  const fs::path out = dir.path() / "out";
  struct Case {
    const char* name;
    std::string arguments;
    std::string logHas;
  };
  // The second row breaks off in the middle of its JSON, and the third has a width one below the
  // minimum. The last path lies under /dev/null, which is not a folder, so nothing can be created
  // there.
  const Case cases[] = {
      {"no folder", "--seed 1", "--out"},
      {"row not JSON", "--out " + Quoted(out.string()) + " --row '{\"length\": '", "not JSON"},
      {"bad row field", "--out " + Quoted(out.string()) + " --row '{\"width\": 0}'", "--row: width: must be 1 to 128"},
      {"unwritable folder", "--out /dev/null/levels --row '{}'", "/dev/null/levels"},
  };
  for (const Case& c : cases) {
    const ToolRun run = Generate(dir, c.arguments);
    EXPECT_NE(run.exitCode, 0) << c.name;
    EXPECT_NE(run.log.find(c.logHas), std::string::npos) << c.name << ": " << run.log;
  }
  // Checked after all the cases: the two that name this folder must be refused before it is
  // created.
  EXPECT_FALSE(fs::exists(out));
}

TEST(HeadcountLevels, GenerateBoardWritesProvenLevelsTheGameReadsAndRefusesABadBand) {
  TempDir dir;
  const fs::path out = dir.path() / "boards";
  // Kept apart from the paths because the checks below depend on it: the slide range decides which
  // solve results count, and the time is read back from each file.
  const std::string band =
      "--pieces plus,minus,obstacle --width 4 --height 7 --min-tiles 2 --max-tiles 3 --holes 2 --min-slides 3 "
      "--max-slides 4 --time 55";
  const ToolRun run = RunProgram(
      LevelsTool(), "generate-board --out " + Quoted(out.string()) + " --seed 5 --count 3 --first 41 " + band,
      dir.path(), ProgramOutput::IntoLog);
  ASSERT_EQ(run.exitCode, 0) << run.log;
  // Here the file number is the level number itself, padded to three digits: first 41 and count 3
  // give 041 to 043.
  EXPECT_EQ(FilesIn(out), (std::set<std::string>{"Level041.json", "Level042.json", "Level043.json"}));
  EXPECT_NE(run.log.find("proven: shortest solution"), std::string::npos) << run.log;
  for (const char* name : {"Level041.json", "Level042.json", "Level043.json"}) {
    // Solving the written file in a separate run tests what was saved, rather than relying on the
    // generator's own report of a proof.
    const ToolRun solved =
        RunProgram(LevelsTool(), "solve " + Quoted((out / name).string()), dir.path(), ProgramOutput::IntoLog);
    EXPECT_EQ(solved.exitCode, 0) << solved.log;
    // 3 and 4 are the whole range from --min-slides to --max-slides, so widening that range needs
    // more alternatives here.
    const bool inBand = solved.log.find("solved in 3 slides") != std::string::npos ||
                        solved.log.find("solved in 4 slides") != std::string::npos;
    EXPECT_TRUE(inBand) << solved.log;
    EXPECT_EQ(Level::LoadFile(out / name).level->time, 55);
  }

  struct Case {
    std::string arguments;
    const char* said;
  };
  // An unknown piece name, a range whose minimum exceeds its maximum, and a width one below the
  // smallest accepted.
  const Case refused[] = {
      {"--pieces plus,wall", "unknown piece \"wall\""},
      {"--min-slides 5 --max-slides 2", "slides 5 to 2"},
      {"--width 1", "width 1: must be 2 to 8"},
  };
  for (const Case& c : refused) {
    const ToolRun bad =
        RunProgram(LevelsTool(), "generate-board --out " + Quoted((dir.path() / "bad").string()) + " " + c.arguments,
                   dir.path(), ProgramOutput::IntoLog);
    EXPECT_EQ(bad.exitCode, 2) << c.arguments << ": " << bad.log;
    EXPECT_NE(bad.log.find(c.said), std::string::npos) << c.arguments << ": " << bad.log;
  }
  // The refused runs share this folder, so its absence shows that none of them got as far as
  // creating it.
  EXPECT_FALSE(fs::exists(dir.path() / "bad"));
}

TEST(HeadcountLevels, DailyPrintsTheDatesBoardItsShortestSolutionAndDifficulty) {
  TempDir dir;
  const ToolRun a = RunProgram(LevelsTool(), "daily --date 2027-01-10", dir.path(), ProgramOutput::IntoLog);
  const ToolRun b = RunProgram(LevelsTool(), "daily --date 2027-01-10", dir.path(), ProgramOutput::IntoLog);
  ASSERT_EQ(a.exitCode, 0) << a.log;
  // The size and difficulty belong to this one date, so a change in how daily boards are made can
  // alter them.
  EXPECT_NE(a.log.find("daily 2027-01-10: 5 x 8 cells"), std::string::npos) << a.log;
  EXPECT_NE(a.log.find("difficulty: expert (5 to 6 slides)"), std::string::npos) << a.log;
  EXPECT_NE(a.log.find("shortest solution: "), std::string::npos) << a.log;
  // The same board, to the last line but the time it took.
  EXPECT_EQ(a.log.substr(0, a.log.find(" arrangements, ")), b.log.substr(0, b.log.find(" arrangements, ")));
  // The date has the right shape but February has no 30th day, so a check of the pattern alone
  // would let it through.
  const ToolRun bad = RunProgram(LevelsTool(), "daily --date 2027-02-30", dir.path(), ProgramOutput::IntoLog);
  EXPECT_EQ(bad.exitCode, 2) << bad.log;
  EXPECT_NE(bad.log.find("expected a date as YYYY-MM-DD"), std::string::npos) << bad.log;
}

TEST(HeadcountLevels, UsageErrorsExitTwoWithAReadableReasonAndTheVersionIsPrinted) {
  TempDir dir;
  struct Case {
    std::string arguments;
    int status;
    const char* said;  // in what the program printed, on either stream
  };
  // The numeric cases sit just outside their limits: --states starts at 1, so 0 fails, while
  // --max-slides accepts 0, so the case uses -1. In the last case the short -q is given, but the
  // message must use the long name.
  const Case cases[] = {
      {"--version", 0, "headcount-levels "},
      {"", 2, "subcommand"},
      {"solve --states 0", 2, "--states: must be a whole number, 1 or more, not 0"},
      {"solve --max-slides -1", 2, "--max-slides: must be a whole number, 0 or more, not -1"},
      {"generate --seed 1", 2, "--out"},
      {"solve --no-such-flag", 2, "--no-such-flag"},
      {"-v -q solve", 2, "--quiet"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunProgram(LevelsTool(), c.arguments, dir.path(), ProgramOutput::IntoLog);
    EXPECT_EQ(run.exitCode, c.status) << c.arguments << ": " << run.log;
    EXPECT_NE(run.log.find(c.said), std::string::npos) << c.arguments << ": " << run.log;
  }
}

TEST(HeadcountLevels, VerboseAndQuietSetWhichLinesTheLogShows) {
  TempDir dir;
  const std::string row = Quoted(R"({"length": 1, "width": 5, "height": 5})");
  struct Case {
    const char* flags;
    bool info, debug;
  };
  // "Seed" is an info line, the generator's piece counts are debug lines.
  const Case cases[] = {{"", true, false}, {"-v", true, true}, {"--quiet", false, false}};
  // The runs write to the same folder, so later ones must succeed with the earlier level file
  // already there.
  for (const Case& c : cases) {
    // Generate puts the subcommand first, so the flags are read after it here, unlike the "-v -q
    // solve" case above, where they come before.
    const ToolRun run = Generate(
        dir, std::string(c.flags) + " --out " + Quoted((dir.path() / "out").string()) + " --row " + row + " --seed 3");
    ASSERT_EQ(run.exitCode, 0) << run.log;
    // Comparing with the expected bool tests both directions: a line that should be hidden fails
    // the case just as a missing one does.
    EXPECT_EQ(run.log.find("[info] Seed 3") != std::string::npos, c.info) << c.flags << ": " << run.log;
    EXPECT_EQ(run.log.find("[debug] Spikes: ") != std::string::npos, c.debug) << c.flags << ": " << run.log;
  }
}

}  // namespace
}  // namespace hc
