// The game program's flags, run as a player or a script runs them: flags that would do harm are
// refused or corrected with a clear message.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

namespace hc {
namespace {

// SDL's dummy audio and offscreen video drivers let the game run where there is no sound device or
// display.
const std::string kHeadless = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen ";

// The data directory lies inside the caller's temporary one, so stored preferences last exactly as
// long as the test's TempDir.
ToolRun RunGame(const TempDir& dir, const std::string& arguments) {
  return RunProgram(GameProgram(), "--headless --data-dir " + Quoted((dir.path() / "data").string()) + " " + arguments,
                    dir.path(), ProgramOutput::Apart, kHeadless);
}

TEST(GameFlags, AFixedStepAboveTheFrameCapIsRefused) {
  struct Case {
    const char* value;
    bool refused;
  };
  // The limit is inclusive: 0.1 itself runs and 0.1000001 does not. Zero, a negative step and text
  // that is no number get the same refusal.
  const Case cases[] = {{"1e9", true},  {"0.1000001", true}, {"0", true},     {"-1", true},
                        {"fast", true}, {"0.1", false},      {"0.016", false}};
  for (const Case& c : cases) {
    // A new directory for each value keeps one run's preferences out of the next.
    TempDir dir;
    const ToolRun run = RunGame(dir, std::string("--frames 3 --fixed-dt ") + c.value);
    if (c.refused) {
      EXPECT_NE(run.exitCode, 0) << c.value;
      EXPECT_NE(run.log.find("--fixed-dt"), std::string::npos) << c.value << ": " << run.log;
      EXPECT_NE(run.log.find("at most 0.1"), std::string::npos) << c.value << ": " << run.log;
    } else {
      EXPECT_EQ(run.exitCode, 0) << c.value << ": " << run.log;
    }
  }
}

TEST(GameFlags, ALevelOutsideTheSetPlaysLevelZeroAndStoresNothingBeyondIt) {
  TempDir dir;
  const ToolRun run = RunGame(dir, "--frames 5 --fixed-dt 0.05 --level 99999");
  ASSERT_EQ(run.exitCode, 0) << run.log;
  EXPECT_NE(run.log.find("Level 99999 is outside the level set"), std::string::npos) << run.log;
  std::string error;
  std::optional<Json> prefs = ReadJsonFile((dir.path() / "data" / "prefs.json").string(), &error);
  ASSERT_TRUE(prefs) << error;
  // The fallback of -1 makes a missing key fail here instead of passing for level 0.
  EXPECT_EQ(prefs->value("_challengeLevelIndex", -1), 0);
  EXPECT_LT(prefs->value("_challengeLevelIndexMax", 0), 10) << "nothing beyond the shipped set is stored";

  // A level inside the set is taken as it is.
  TempDir other;
  // A second directory, so the 3 read below cannot be mixed up with what the first run stored.
  ASSERT_EQ(RunGame(other, "--frames 5 --fixed-dt 0.05 --level 3").exitCode, 0);
  prefs = ReadJsonFile((other.path() / "data" / "prefs.json").string(), &error);
  ASSERT_TRUE(prefs) << error;
  EXPECT_EQ(prefs->value("_challengeLevelIndex", -1), 3);
}

TEST(GameFlags, TheHelpSaysWhatNoFrameLimitMeans) {
  TempDir dir;
  // The help is run without the headless flags or a data directory, and its text is read from the
  // program's output, not from the log.
  const ToolRun run = RunProgram(GameProgram(), "--help", dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("0 (the default) runs until the window is closed"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace hc
