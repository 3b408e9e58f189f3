// A monkey at the screen: seeded random taps, drags and flicks anywhere, whatever screen shows
// (the home view, the board, and every panel or screen the game opens from them), for a bounded
// number of frames. Nothing may crash or trip a sanitizer, and the log may hold no error other
// than the known ones listed below.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/game.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "maze/roller_ball.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

// Error lines the game writes on a normal start, with no finger on the screen: they are not the
// monkey's doing (and are looked at where they come from).
const char* const kKnownErrors[] = {
    // The analytics and advertising services are not part of the game yet; start-up says so.
    "COuldn't find instance AnalyticsManager",
    "COuldn't find instance AdManager",
};

bool Known(const std::string& line) {
  for (const char* known : kKnownErrors)
    if (line.find(known) != std::string::npos) return true;
  return false;
}

class EndToEndMonkey : public HeadlessGameTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // One gesture at a random point: a tap, a drag over a few frames, a flick, or a pause.
  void Gesture(std::mt19937& draw) {
    std::uniform_real_distribution<float> x(0.0f, static_cast<float>(Screen::width()));
    std::uniform_real_distribution<float> y(0.0f, static_cast<float>(Screen::height()));
    std::uniform_int_distribution<int> kind(0, 9), frames(1, 8);
    const glm::vec2 from(x(draw), y(draw));
    switch (kind(draw)) {
      case 0:
      case 1:
      case 2:
      case 3:  // tap
        Tap(from);
        break;
      case 4:
      case 5: {  // drag to another point over a few frames
        const glm::vec2 to(x(draw), y(draw));
        const int n = frames(draw);
        Input::InjectPointerDown(from);
        engine->Step(kFrame);
        for (int i = 1; i <= n; ++i) {
          Input::InjectPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
          engine->Step(kFrame);
        }
        Input::InjectPointerUp(to);
        engine->Step(kFrame);
        break;
      }
      case 6: {  // flick: a long way in one frame
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        const float a = angle(draw);
        const glm::vec2 to = from + glm::vec2(std::cos(a), std::sin(a)) * 400.0f;
        Input::InjectPointerDown(from);
        engine->Step(kFrame);
        Input::InjectPointerMove(to);
        Input::InjectPointerUp(to);
        engine->Step(kFrame);
        break;
      }
      default:  // let the game run on its own a little
        engine->StepFrames(frames(draw) * 4, kFrame);
        break;
    }
  }
};

TEST_P(EndToEndMonkey, RandomFingersOnEveryScreenRaiseNoError) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error && !Known(std::string(text))) errors.emplace_back(text);
  });
  BootOptions options;
  options.headless = true;
  options.levelSet = std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";
  BootGame(*engine, options);

  std::mt19937 draw(GetParam());
  constexpr uint64_t kFrames = 7200;  // two minutes of play at 60 frames a second
  int gestures = 0;
  bool sawBoard = false;
  while (Time::frameCount() < kFrames) {
    Gesture(draw);
    ++gestures;
    sawBoard = sawBoard || (Game::HasInstance() && Game::Instance()->levelRoot() != nullptr);
  }
  Log::SetSink({});
  EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
  EXPECT_GE(engine->activeSceneIndex(), 0) << "a scene still runs";
  EXPECT_GT(gestures, 100);
  EXPECT_TRUE(sawBoard) << "the fingers reached the board, not only the home view";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndToEndMonkey, ::testing::Values(1u, 2u, 3u));

// The maze from a level that offers two abilities: random fingers get past the home view and the
// ability choice and roll the ball; no screen of the maze keeps them out of play.
class EndToEndMazeMonkey : public EndToEndMonkey {
 protected:
  void TearDown() override {
    EndToEndMonkey::TearDown();
    Settings::Unload();
  }
};

TEST_P(EndToEndMazeMonkey, RandomFingersGetPastTheAbilityChoiceAndRollTheBall) {
  std::vector<std::string> errors;
  Log::SetSink([&](LogLevel level, std::string_view text) {
    if (level == LogLevel::Error && !Known(std::string(text))) errors.emplace_back(text);
  });
  BootOptions options;
  options.headless = true;
  options.mode = PlayMode::Maze;
  options.level = 12;
  // Swipes steer the ball (the joystick rolls it only while a finger stays down).
  Settings::Unload();
  Settings::Instance().useJoysticks = false;
  BootGame(*engine, options);

  std::mt19937 draw(GetParam());
  constexpr uint64_t kFrames = 3600;
  bool rolled = false;
  glm::vec3 start(0.0f);
  GameObject* seen = nullptr;
  while (Time::frameCount() < kFrames && !rolled) {
    Gesture(draw);
    GameObject* ball = Engine::Current().world().Find("MazeBall");
    if (!ball) continue;
    if (ball != seen) {
      seen = ball;
      start = ball->transform()->position();
    }
    rolled = glm::length(ball->transform()->position() - start) > 2.0f;
  }
  Log::SetSink({});
  EXPECT_TRUE(errors.empty()) << errors.size() << " error lines, the first: " << errors.front();
  EXPECT_TRUE(rolled) << "the fingers never rolled the ball";
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndToEndMazeMonkey, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace hc
