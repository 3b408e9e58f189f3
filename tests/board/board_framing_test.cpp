// The board stays in the picture: through an autoplayed run of every shipped level, at window
// shapes from a tall 9:21 phone to a 3:4 tablet and a 300 x 960 strip, every floor cell's
// corners project inside the window, and outside every HUD bar on show, on every frame from the
// moment the board is framed until the result.

#include "board/board_framing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/autoplay.h"
#include "board/game.h"
#include "levels/level_set.h"
#include "platform/core/format.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

struct Shape {
  int width, height;
};

// One case per window shape, so that the shapes play side by side.
class BoardFramingTest : public HeadlessGameTest, public testing::WithParamInterface<Shape> {};

TEST_P(BoardFramingTest, EveryCellStaysInsideTheWindowThroughAWholeRunOfEveryShippedLevel) {
  const std::filesystem::path setFile = std::filesystem::path(HEADCOUNT_SOURCE_DIR) / "content" / "levelset.json";
  const Shape shape = GetParam();
  {
    std::shared_ptr<LevelSet> set = LevelSet::LoadFile(setFile);
    ASSERT_GE(set->LevelCount(), 40);
    BootHeadless(set->levels);
    Screen::SetSize(shape.width, shape.height);
    Autoplay* autoplay = StartAutoplay();
    autoplay->resultPause = 0.1f;
    const size_t levels = set->levels.size();
    int framesChecked = 0, framesOutside = 0;
    std::string firstOutside;
    const bool done = engine->StepUntil(
        [&] {
          if (Game::HasInstance()) {
            Game* game = Game::Instance();
            Camera* camera = Camera::main();
            BoardFraming* framing = camera ? camera->GetComponent<BoardFraming>() : nullptr;
            // From the moment the camera has settled on the board until the result.
            if (framing && game->levelRoot() && !game->DidFinishGame() && Time::timeSinceLevelLoad() > 1.5f) {
              ++framesChecked;
              for (const glm::vec3& corner : framing->points) {
                const glm::vec3 p = camera->WorldToScreenPoint(corner);
                bool seen = p.x >= -0.5f && p.y >= -0.5f && p.x <= shape.width + 0.5f && p.y <= shape.height + 0.5f;
                // Nor may a HUD bar cover it (a pixel's slack at the bar's edge).
                for (const Ref<RectTransform>& cover : framing->covers) {
                  const RectTransform* rect = cover.Get();
                  if (!rect || !rect->gameObject()->activeInHierarchy()) continue;
                  const UiRect r = rect->screenRect();
                  if (p.x > r.x + 1 && p.x < r.xMax() - 1 && p.y > r.y + 1 && p.y < r.yMax() - 1) seen = false;
                }
                if (seen) continue;
                if (framesOutside++ == 0)
                  firstOutside = Format("level {0}: corner ({1}, {2}) at pixel ({3}, {4})", game->levelIndex() + 1,
                                        corner.x, corner.z, p.x, p.y);
                break;
              }
            }
          }
          return autoplay->runs().size() >= levels;
        },
        // A minute of play a level is far more than any takes.
        kFrame, 60 * 60 * static_cast<int>(levels));
    ASSERT_TRUE(done) << autoplay->runs().size() << " levels played";
    for (const Autoplay::LevelRun& run : autoplay->runs())
      EXPECT_EQ(run.outcome, Autoplay::Outcome::Completed) << "level " << run.levelIndex + 1 << ": " << run.detail;
    EXPECT_GT(framesChecked, 40 * 60);
    EXPECT_EQ(framesOutside, 0) << firstOutside;
  }
}

// The default window, both ends of the range of phone and tablet shapes (9:21 and 3:4) and a strip
// narrower still; the pixel count itself plays no part in an orthographic view.
INSTANTIATE_TEST_SUITE_P(WindowShapes, BoardFramingTest,
                         testing::Values(Shape{540, 960}, Shape{450, 1050}, Shape{720, 960}, Shape{300, 960}),
                         [](const testing::TestParamInfo<Shape>& info) {
                           return Format("w{0}x{1}", info.param.width, info.param.height);
                         });

}  // namespace
}  // namespace hc
