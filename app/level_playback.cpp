#include "level_playback.h"

#include <unistd.h>

#include <functional>
#include <random>
#include <system_error>

#include "board/autoplay.h"
#include "maze/maze_autoplay.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "scenes/boot.h"

namespace hc {

namespace {

// Start-up, the slides, the walk and the fight of a board take well under a minute of game time.
constexpr float kMaxGameSeconds = 150.0f;
// A maze level is played for at most as long.

}  // namespace

namespace {

// One headless game of the set at that level, in a data folder of its own that is removed
// afterwards, so that the check neither reads nor changes the player's progress. `start` starts
// the autoplay once the game is booted and answers whether it has a result; the clock steps until
// it has or the game time runs out, and `report` reads the result while the game is still up,
// given the frames stepped and whether a result came.
void PlayInOwnFolder(const std::filesystem::path& levelSet, int levelIndex, PlayMode mode, const PlaybackClock& clock,
                     const std::function<std::function<bool()>()>& start,
                     const std::function<void(int frames, bool done)>& report) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      Format("headcount-verify-{0}{1}-{2}", mode == PlayMode::Maze ? "maze-" : "", ::getpid(), levelIndex);
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  Prefs::Open(dataDir);
  Random::Seed(clock.seed);
  std::mt19937 jitter(clock.seed);
  std::uniform_real_distribution<float> jitterTime(clock.jitterMin, clock.jitterMax);
  {
    Engine engine(EngineConfig{true});
    BootOptions boot;
    boot.headless = true;
    boot.mode = mode;
    boot.level = levelIndex;
    boot.levelSet = levelSet;
    BootGame(engine, boot);

    const std::function<bool()> finished = start();
    bool done = false;
    int frames = 0;
    for (float played = 0.0f; !done && played < kMaxGameSeconds; ++frames) {
      const float dt = clock.jitter ? jitterTime(jitter) : clock.frameTime;
      engine.Step(dt);
      played += dt;
      done = finished();
    }
    report(frames, done);
  }
  Prefs::Close();
  std::filesystem::remove_all(dataDir, ignored);
}

const char* OutcomeName(bool completed, bool failed) { return completed ? "completed" : failed ? "failed" : "gave up"; }

}  // namespace

PlaybackResult PlayLevel(const std::filesystem::path& levelSet, int levelIndex, const std::vector<SolverMove>& expected,
                         const PlaybackClock& clock, bool searchInGame) {
  PlaybackResult result;
  Autoplay* autoplay = nullptr;
  PlayInOwnFolder(
      levelSet, levelIndex, PlayMode::Board, clock,
      [&] {
        autoplay = StartAutoplay();
        autoplay->continueAfterResult = false;
        autoplay->useStoredSolutions = !searchInGame;
        return std::function<bool()>([&] { return !autoplay->runs().empty(); });
      },
      [&](int frames, bool done) {
        if (!done) {
          result.detail = Format("no result after {0} frames ({1} s of game time)", frames, kMaxGameSeconds);
          return;
        }
        const Autoplay::LevelRun& run = autoplay->runs().front();
        result.won = run.outcome == Autoplay::Outcome::Completed && run.levelIndex == levelIndex;
        result.detail =
            Format("{0} after {1} slides ({2})",
                   OutcomeName(run.outcome == Autoplay::Outcome::Completed, run.outcome == Autoplay::Outcome::Failed),
                   run.moves.size(), run.detail);
        if (run.levelIndex != levelIndex) result.detail += Format("; played level index {0}", run.levelIndex);
        if (run.moves != expected) result.detail += "; autoplay played other slides than the solution";
      });
  return result;
}

PlaybackResult PlayMazeLevel(const std::filesystem::path& levelSet, int levelIndex, const PlaybackClock& clock) {
  PlaybackResult result;
  MazeAutoplay* autoplay = nullptr;
  PlayInOwnFolder(
      levelSet, levelIndex, PlayMode::Maze, clock,
      [&] {
        autoplay = StartMazeAutoplay();
        autoplay->continueAfterResult = false;
        return std::function<bool()>([&] { return !autoplay->runs().empty(); });
      },
      [&](int frames, bool done) {
        if (!done) {
          result.detail = Format("no result after {0} frames ({1} s of game time)", frames, kMaxGameSeconds);
          return;
        }
        const MazeAutoplay::LevelRun& run = autoplay->runs().front();
        result.won = run.outcome == MazeAutoplay::Outcome::Completed && run.levelIndex == levelIndex;
        result.detail = Format(
            "{0} after {1} dashes ({2}) in {3} frames",
            OutcomeName(run.outcome == MazeAutoplay::Outcome::Completed, run.outcome == MazeAutoplay::Outcome::Failed),
            run.moves.size(), run.detail, frames);
      });
  return result;
}

}  // namespace hc
