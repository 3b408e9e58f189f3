// The game program's flags, run as a player or a script runs them: flags that would do harm are
// refused or corrected with a clear message.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

extern char** environ;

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
  EXPECT_EQ(prefs->value("_challengeLevelIndex", -1), 0);
  EXPECT_LT(prefs->value("_challengeLevelIndexMax", 0), 10) << "nothing beyond the shipped set is stored";

  // A level inside the set is taken as it is, and play goes on from it even when a level
  // chosen again from the level map was being played.
  TempDir other;
  std::filesystem::create_directories(other.path() / "data");
  std::ofstream((other.path() / "data" / "prefs.json").string())
      << R"({"_challengeLevelIndex": 1, "_challengeLevelIndexMax": 8, "_replayReturnLevelIndex": 8})";
  ASSERT_EQ(RunGame(other, "--frames 5 --fixed-dt 0.05 --level 3").exitCode, 0);
  prefs = ReadJsonFile((other.path() / "data" / "prefs.json").string(), &error);
  ASSERT_TRUE(prefs) << error;
  EXPECT_EQ(prefs->value("_challengeLevelIndex", -1), 3);
  EXPECT_FALSE(prefs->contains("_replayReturnLevelIndex"));
}

// The autoplay steers by swipes for its own run; the player's stored steering stays as it was.
TEST(GameFlags, AutoplayAndFlicksLeaveTheStoredSteeringAlone) {
  for (const char* flags : {"--autoplay", "--flicks RURDL"}) {
    TempDir dir;
    const ToolRun run = RunGame(dir, std::string("--mode maze --frames 900 --fixed-dt 0.05 ") + flags);
    ASSERT_EQ(run.exitCode, 0) << flags << ": " << run.log;
    std::string error;
    std::optional<Json> prefs = ReadJsonFile((dir.path() / "data" / "prefs.json").string(), &error);
    ASSERT_TRUE(prefs) << error;
    const Json settings = Json::parse(prefs->value("settings.json", std::string("{}")));
    EXPECT_EQ(settings.value("useJoysticks", false), true) << flags << ": " << settings.dump();
  }
}

TEST(GameFlags, TheHelpSaysWhatNoFrameLimitMeans) {
  TempDir dir;
  // The help is run without the headless flags or a data directory, and its text is read from the
  // program's output, not from the log.
  const ToolRun run = RunProgram(GameProgram(), "--help", dir.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("0 (the default) runs until the window is closed"), std::string::npos) << run.out;
}

// A run of the game from `dir` (relative paths lie there) with exactly these arguments; the
// default data folder, should a run fall back to it, lies inside `dir` too.
ToolRun RunGameAs(const TempDir& dir, const std::string& arguments, const std::string& environment = kHeadless) {
  const std::string home = Quoted((dir.path() / "home").string());
  return RunProgram(GameProgram(), arguments, dir.path(), ProgramOutput::Apart,
                    "cd " + Quoted(dir.path().string()) + " && XDG_DATA_HOME=" + Quoted((dir.path() / "xdg").string()) +
                        " HOME=" + home + " " + environment);
}

// A number of more digits than anyone reads at a glance.
bool HasLongNumber(const std::string& text) { return std::regex_search(text, std::regex("[0-9]{13}")); }

TEST(GameFlags, AStartThatCannotBeDoneAsAskedIsRefusedWithItsReason) {
  struct Case {
    std::string arguments;
    int status;          // 2: a usage error
    const char* reason;  // a part of what the refusal says
  };
  // Every case would end after three frames if it were not refused.
  const std::string run = "--headless --frames 3 --fixed-dt 0.05 ";
  const std::string data = "--data-dir data ";
  const Case cases[] = {
      {run + data + "--levelset missing.json", 1, "missing.json"},
      {run + data + "--levelset notes.txt", 1, "notes.txt"},
      {run + data + "--screenshot shot.png", 2, "--screenshot"},
      {run + "--data-dir ''", 2, "--data-dir"},
      {"--headless --frames 3 --fixed-dt 1e-300 " + data, 2, "--fixed-dt"},
      {run + data + "--simulate-ads nan", 2, "--simulate-ads"},
      {run + data + "--simulate-ads inf", 2, "--simulate-ads"},
      {run + data + "--simulate-ads -1", 2, "--simulate-ads"},
      {run + data + "--level -1", 2, "--level"},
      {run + data + "--frames -3", 2, "--frames"},
      {run + data + "--no-such-flag", 2, "--no-such-flag"},
      {run + data + "-v -q", 2, "--quiet"},
      {run + data + "--window 540", 2, "--window"},
      {run + data + "--window 0x960", 2, "--window"},
      {run + data + "--window 540x960x2", 2, "--window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    TempDir dir;
    std::ofstream(dir.path() / "notes.txt") << "not a level set";
    const ToolRun result = RunGameAs(dir, c.arguments);
    EXPECT_EQ(result.exitCode, c.status) << result.log;
    EXPECT_NE(result.log.find(c.reason), std::string::npos) << result.log;
    EXPECT_FALSE(HasLongNumber(result.log)) << result.log;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "xdg")) << "the default data folder is left alone";
  }
}

// A windowed run (offscreen) opens at the size asked for and leaves its size and place with the
// settings; the next run without --window opens at them again, and --fullscreen is remembered too.
TEST(GameFlags, TheWindowSizeAskedForIsRememberedByTheNextRun) {
  TempDir dir;
  auto storedWindow = [&]() -> std::optional<Json> {
    std::string error;
    std::optional<Json> prefs = ReadJsonFile((dir.path() / "data" / "prefs.json").string(), &error);
    if (!prefs || !prefs->contains("settings.json")) return std::nullopt;
    return ParseJson((*prefs)["settings.json"].get<std::string>(), &error);
  };
  const std::string run = "--frames 3 --fixed-dt 0.05 --data-dir data ";
  ToolRun first = RunGameAs(dir, run + "--window 300x500");
  if (first.log.find("No window") != std::string::npos) GTEST_SKIP() << "no SDL video here";
  ASSERT_EQ(first.exitCode, 0) << first.log;
  std::optional<Json> settings = storedWindow();
  ASSERT_TRUE(settings);
  const std::vector<int> window = (*settings)["window"].get<std::vector<int>>();
  ASSERT_EQ(window.size(), 4u);
  EXPECT_EQ(window[2], 300);
  EXPECT_EQ(window[3], 500);
  EXPECT_FALSE((*settings)["fullscreen"].get<bool>());

  ASSERT_EQ(RunGameAs(dir, run + "--fullscreen").exitCode, 0);
  settings = storedWindow();
  ASSERT_TRUE(settings);
  EXPECT_EQ((*settings)["window"].get<std::vector<int>>(), window) << "the window's own place, kept for going back";
  EXPECT_TRUE((*settings)["fullscreen"].get<bool>());

  ASSERT_EQ(RunGameAs(dir, "--headless " + run).exitCode, 0);
  settings = storedWindow();
  ASSERT_TRUE(settings);
  EXPECT_TRUE((*settings)["fullscreen"].get<bool>()) << "a run without a window changes nothing";
}

TEST(GameFlags, TheVersionIsPrinted) {
  TempDir dir;
  const ToolRun run = RunGameAs(dir, "--version");
  EXPECT_EQ(run.exitCode, 0) << run.log;
  EXPECT_TRUE(std::regex_match(run.out, std::regex("headcount [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << run.out;
}

TEST(GameFlags, WithoutADisplayTheGameSaysSoRatherThanRunningUnseen) {
  struct Case {
    const char* environment;
    bool refused;
  };
  const Case cases[] = {
      {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", true},
      // A display that nothing serves: SDL would fall back to drawing into memory.
      {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987 ", true},
      // A driver chosen by name is taken as meant.
      {"env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    TempDir dir;
    const ToolRun run = RunGameAs(dir, "--frames 3 --fixed-dt 0.05 --data-dir data",
                                  std::string(c.environment) + "SDL_AUDIODRIVER=dummy ");
    if (c.refused) {
      EXPECT_EQ(run.exitCode, 1) << run.log;
      EXPECT_NE(run.log.find("--headless"), std::string::npos) << run.log;
    } else {
      EXPECT_EQ(run.exitCode, 0) << run.log;
    }
  }
}

TEST(GameFlags, AStopSignalEndsAHeadlessRunAsItsLastFrameWould) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    const std::filesystem::path log = dir.path() / "log.txt", data = dir.path() / "data";
    std::vector<std::string> args = {GameProgram().string(), "--headless", "--autoplay", "--data-dir", data.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // Under way: the level set is read as the game boots.
    for (int waited = 0; waited < 200 && ReadText(log).find("Level set") == std::string::npos; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by the signal" : "exit status " + std::to_string(WEXITSTATUS(status)));
    std::string error;
    EXPECT_TRUE(ReadJsonFile((data / "prefs.json").string(), &error)) << "the store was flushed: " << error;
  }
}

TEST(GameFlags, VerboseAndQuietSetWhichLinesTheLogShows) {
  struct Case {
    const char* flags;
    std::vector<const char*> shown;   // patterns some line matches
    std::vector<const char*> hidden;  // texts no line holds
  };
  // Warnings and errors carry the seconds since the start; stored reads and traces are debug lines.
  const char* warning = R"(\[[0-9]+\.[0-9]{3}\] \[warning\] Level 99999 is outside the level set)";
  const Case cases[] = {
      {"", {R"(\[info\] Level set )", warning}, {"GetInt(", "Loading Scene With Index", "Analytics: "}},
      {"-v",
       {R"(\[debug\] GetInt\(double_reward_level_completed\) = )", R"(\[debug\] Loading Scene With Index 1)",
        R"(\[debug\] Analytics: level_begin_001)", warning},
       {}},
      {"--verbose", {R"(\[debug\] GetInt\()", warning}, {}},
      {"-q", {warning}, {"[info]", "[debug]"}},
      {"--quiet", {warning}, {"[info]", "[debug]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TempDir dir;
    const ToolRun run = RunGame(dir, std::string("--frames 30 --fixed-dt 0.05 --level 99999 ") + c.flags);
    ASSERT_EQ(run.exitCode, 0) << run.log;
    for (const char* pattern : c.shown)
      EXPECT_TRUE(std::regex_search(run.log, std::regex(pattern))) << pattern << "\n" << run.log;
    for (const char* text : c.hidden) EXPECT_EQ(run.log.find(text), std::string::npos) << text << "\n" << run.log;
  }
}

}  // namespace
}  // namespace hc
