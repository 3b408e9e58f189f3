#include "level_playback.h"

#include <unistd.h>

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

PlaybackResult PlayLevel(const std::filesystem::path& levelSet, int levelIndex, const std::vector<SolverMove>& expected,
                         const PlaybackClock& clock, bool searchInGame) {
  // A folder of its own, so that the check neither reads nor changes the player's progress.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / Format("headcount-verify-{0}-{1}", ::getpid(), levelIndex);
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  Prefs::Open(dataDir);
  Random::Seed(clock.seed);
  std::mt19937 jitter(clock.seed);
  std::uniform_real_distribution<float> jitterTime(clock.jitterMin, clock.jitterMax);

  PlaybackResult result;
  {
    Engine engine(EngineConfig{true});
    BootOptions boot;
    boot.headless = true;
    boot.level = levelIndex;
    boot.levelSet = levelSet;
    BootGame(engine, boot);

    Autoplay* autoplay = StartAutoplay();
    autoplay->continueAfterResult = false;
    autoplay->useStoredSolutions = !searchInGame;

    bool done = false;
    int frames = 0;
    for (float played = 0.0f; !done && played < kMaxGameSeconds; ++frames) {
      const float dt = clock.jitter ? jitterTime(jitter) : clock.frameTime;
      engine.Step(dt);
      played += dt;
      done = !autoplay->runs().empty();
    }
    if (!done) {
      result.detail = Format("no result after {0} frames ({1} s of game time)", frames, kMaxGameSeconds);
    } else {
      const Autoplay::LevelRun& run = autoplay->runs().front();
      result.won = run.outcome == Autoplay::Outcome::Completed && run.levelIndex == levelIndex;
      result.detail = Format("{0} after {1} slides ({2})",
                             run.outcome == Autoplay::Outcome::Completed ? "completed"
                             : run.outcome == Autoplay::Outcome::Failed  ? "failed"
                                                                         : "gave up",
                             run.moves.size(), run.detail);
      if (run.levelIndex != levelIndex) result.detail += Format("; played level index {0}", run.levelIndex);
      if (run.moves != expected) result.detail += "; autoplay played other slides than the solution";
    }
  }
  Prefs::Close();
  std::filesystem::remove_all(dataDir, ignored);
  return result;
}

PlaybackResult PlayMazeLevel(const std::filesystem::path& levelSet, int levelIndex, const PlaybackClock& clock) {
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() / Format("headcount-verify-maze-{0}-{1}", ::getpid(), levelIndex);
  std::error_code ignored;
  std::filesystem::remove_all(dataDir, ignored);
  Prefs::Open(dataDir);
  Random::Seed(clock.seed);
  std::mt19937 jitter(clock.seed);
  std::uniform_real_distribution<float> jitterTime(clock.jitterMin, clock.jitterMax);

  PlaybackResult result;
  {
    Engine engine(EngineConfig{true});
    BootOptions boot;
    boot.headless = true;
    boot.mode = PlayMode::Maze;
    boot.level = levelIndex;
    boot.levelSet = levelSet;
    BootGame(engine, boot);

    MazeAutoplay* autoplay = StartMazeAutoplay();
    autoplay->continueAfterResult = false;
    bool done = false;
    int frames = 0;
    for (float played = 0.0f; !done && played < kMaxGameSeconds; ++frames) {
      const float dt = clock.jitter ? jitterTime(jitter) : clock.frameTime;
      engine.Step(dt);
      played += dt;
      done = !autoplay->runs().empty();
    }
    if (!done) {
      result.detail = Format("no result after {0} frames ({1} s of game time)", frames, kMaxGameSeconds);
    } else {
      const MazeAutoplay::LevelRun& run = autoplay->runs().front();
      result.won = run.outcome == MazeAutoplay::Outcome::Completed && run.levelIndex == levelIndex;
      result.detail = Format("{0} after {1} dashes ({2}) in {3} frames",
                             run.outcome == MazeAutoplay::Outcome::Completed ? "completed"
                             : run.outcome == MazeAutoplay::Outcome::Failed  ? "failed"
                                                                             : "gave up",
                             run.moves.size(), run.detail, frames);
    }
  }
  Prefs::Close();
  std::filesystem::remove_all(dataDir, ignored);
  return result;
}

}  // namespace hc
