// The game killed without warning (SIGKILL, as a phone kills an app) at random instants while it
// plays by itself: after every kill the store still parses, progress never goes back, every won
// level is paid exactly once, and the next start is clean. HEADCOUNT_KILL_TRIALS sets the number
// of kills (30 by default).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/json.h"
#include "test_support/temp_dir.h"
#include "test_support/tool_runner.h"

extern char** environ;

namespace hc {
namespace {

namespace fs = std::filesystem;

// Starts the game headless with its log going to `log`; answers its process id.
pid_t StartGame(const std::vector<std::string>& arguments, const fs::path& log) {
  std::vector<std::string> args = {GameProgram().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return error == 0 ? pid : -1;
}

// The base reward of a won level (the remote default "reward_level_completed").
constexpr int kBaseReward = 20;

// The coins, and how far the levels are paid: the current level index, plus one when the
// store records that level as paid.
struct Wallet {
  int coins = 0;
  int index = 0;
  int paidUpTo = 0;
};

Wallet WalletOf(const Json& prefs) {
  Wallet w;
  w.coins = prefs.value("_coins", 0);
  w.index = prefs.value("_challengeLevelIndex", 0);
  const bool paid = prefs.contains("_paidLevelIndex") && prefs["_paidLevelIndex"] == w.index;
  w.paidUpTo = w.index + (paid ? 1 : 0);
  return w;
}

int Trials() {
  const char* text = std::getenv("HEADCOUNT_KILL_TRIALS");
  return text && std::atoi(text) > 0 ? std::atoi(text) : 30;
}

// The log's lines that report a damaged store: a preferences file or a stored record that could
// not be read and was kept aside, or a store that cannot be written.
std::vector<std::string> FaultLines(const std::string& log) {
  std::vector<std::string> faults;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    for (const char* mark : {"could not be read", "Preferences", "Could not write preferences", "kept as"})
      if (line.find(mark) != std::string::npos) {
        faults.push_back(line);
        break;
      }
    start = end + 1;
  }
  return faults;
}

TEST(CrashSafety, KillsAtRandomInstantsNeverCorruptTheStoreNorMoveProgressBack) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  TempDir dir;
  const fs::path data = dir.path() / "data";
  // The shipped levels ten times over, so the highest level reached keeps rising through the
  // trials instead of topping out after the first ten.
  const fs::path content = fs::path(HEADCOUNT_SOURCE_DIR) / "content";
  std::optional<Json> set = ReadJsonFile((content / "levelset.json").string());
  ASSERT_TRUE(set);
  Json levels = Json::array();
  for (int round = 0; round < 10; ++round)
    for (const Json& level : (*set)["levels"]) levels.push_back((content / level.get<std::string>()).string());
  (*set)["levels"] = levels;
  const fs::path longSet = dir.path() / "levelset.json";
  ASSERT_TRUE(WriteJsonFile(longSet.string(), *set));
  const fs::path store = data / "prefs.json";
  // How long this build takes to win its first level: the kills are spread from start-up to
  // about two levels in, whatever the build's speed (a sanitizer build is several times slower).
  int firstLevelMs = 0;
  {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid =
        StartGame({"--headless", "--autoplay", "--fixed-dt", "0.05", "--data-dir", data.string(), "--seed", "99"},
                  dir.path() / "first.log");
    ASSERT_GT(pid, 0);
    for (int waited = 0; waited < 600; ++waited) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::optional<Json> prefs = ReadJsonFile(store.string());
      if (prefs && prefs->is_object() && prefs->value("_challengeLevelIndexMax", 0) > 0) break;
    }
    firstLevelMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count());
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  std::mt19937 draw(20261224);
  std::uniform_int_distribution<int> killAfterMs(20, std::max(100, 2 * firstLevelMs));
  const int trials = Trials();
  int highest = 0;
  Wallet wallet;
  if (const std::optional<Json> prefs = ReadJsonFile(store.string()); prefs && prefs->is_object()) {
    highest = prefs->value("_challengeLevelIndexMax", 0);
    wallet = WalletOf(*prefs);
  }
  const int levelCount = static_cast<int>(levels.size());
  int killedWhilePlaying = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const fs::path log = dir.path() / ("run" + std::to_string(trial) + ".log");
    const pid_t pid = StartGame({"--headless", "--autoplay", "--fixed-dt", "0.05", "--levelset", longSet.string(),
                                 "--data-dir", data.string(), "--seed", std::to_string(trial + 1)},
                                log);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(draw)));
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ++killedWhilePlaying;
    }
    // This start was clean: the previous kill left nothing that needed mending.
    const std::vector<std::string> faults = FaultLines(ReadText(log));
    EXPECT_TRUE(faults.empty()) << faults.front();
    if (!fs::exists(store)) continue;  // killed before its first save
    std::string error;
    const std::optional<Json> prefs = ReadJsonFile(store.string(), &error);
    ASSERT_TRUE(prefs && prefs->is_object()) << "the store parses after the kill: " << error;
    const int reached = prefs->value("_challengeLevelIndexMax", 0);
    EXPECT_GE(reached, highest) << "progress never goes back";
    // Autoplay wins every level and takes the base reward: each level moved past since the last
    // kill was paid once, and the current one too when the store says it is paid (killed before
    // moving on; the next start moves past it without paying again).
    const Wallet now = WalletOf(*prefs);
    EXPECT_EQ(now.coins - wallet.coins, kBaseReward * ((now.paidUpTo - wallet.paidUpTo + levelCount) % levelCount))
        << "coins are never paid twice nor lost: from " << wallet.coins << " coins at level index " << wallet.index
        << " to " << now.coins << " at " << now.index;
    wallet = now;
    highest = std::max(highest, reached);
  }
  EXPECT_GT(killedWhilePlaying, trials / 2) << "most kills land while the game runs";
  EXPECT_GT(highest, 0) << "the game made progress between the kills, so there was something to lose";

  // And the start after the last kill is clean too.
  const ToolRun last = RunProgram(GameProgram(),
                                  "--headless --frames 30 --fixed-dt 0.05 --levelset " + Quoted(longSet.string()) +
                                      " --data-dir " + Quoted(data.string()),
                                  dir.path(), ProgramOutput::IntoLog);
  EXPECT_EQ(last.exitCode, 0);
  const std::vector<std::string> faults = FaultLines(last.log);
  EXPECT_TRUE(faults.empty()) << faults.front();
  std::printf("crash safety: %d trials, %d killed while running, kills within %d ms, highest level index %d\n", trials,
              killedWhilePlaying, std::max(100, 2 * firstLevelMs), highest);
}

}  // namespace
}  // namespace hc
