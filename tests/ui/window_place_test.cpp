// The window opens where the last run ended (stored with the settings), at the size asked for on
// the command line, full screen when asked; never off every display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/core/prefs.h"
#include "platform/core/window.h"
#include "scenes/boot.h"
#include "test_support/temp_dir.h"

namespace hc {
namespace {

TEST(WindowPlaceTest, APlaceIsReachableOnlyWithAGripOfItsTopEdgeOnADisplay) {
  const std::vector<WindowPlace> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    WindowPlace place;
    bool reachable;
  };
  // The second display spans x 1920 to 3200 and y 0 to 1024. A window at x 3180 shows just 20
  // units of its top edge, too few to grab. One at y -900 still reaches down to 60, but its top
  // edge is out of reach. One at y 1040 would fit the first display's height, yet lies below the
  // second, where its x puts it.
  const Case cases[] = {
      {"inside the first display", {100, 100, 540, 960}, true},
      {"on the second display", {2000, 50, 540, 960}, true},
      {"across both", {1700, 10, 540, 960}, true},
      {"hanging off the bottom, its top on screen", {100, 1000, 540, 960}, true},
      {"right of every display", {3300, 100, 540, 960}, false},
      {"above every display", {100, -2000, 540, 960}, false},
      {"only its bottom on screen", {100, -900, 540, 960}, false},
      {"a sliver of its top edge", {3180, 100, 540, 960}, false},
      {"below the shorter display", {2000, 1040, 540, 960}, false},
      {"no size", {100, 100, 0, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceReachable(c.place, displays), c.reachable) << c.what;
  EXPECT_FALSE(PlaceReachable({0, 0, 540, 960}, {})) << "no display at all";
}

class WindowToOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::Open(dir.path());
    // Drops settings loaded by an earlier test, so the next access reads from the store just
    // opened.
    Settings::Unload();
  }
  void TearDown() override {
    // Reverse order of SetUp: the settings go before the store under them is closed.
    Settings::Unload();
    Prefs::Close();
  }
  TempDir dir;
};

TEST_F(WindowToOpenTest, TheLastRunsPlaceUnlessTheCommandLineSaysOtherwise) {
  struct Case {
    const char* what;
    // In the order x, y, width, height; empty when nothing was stored.
    std::vector<int32_t> stored;
    bool storedFullscreen;
    // Only a size can be asked for, so the position comes from the stored record or is left open.
    std::optional<glm::ivec2> asked;
    bool askedFullscreen;
    std::optional<glm::ivec2> position;
    glm::ivec2 size;
    bool fullscreen;
  };
  // A record counts as a whole: a width of 0 or missing numbers also discard a usable position.
  // Full screen results from either source, the stored flag or the option, and the windowed size
  // is still passed along with it.
  const Case cases[] = {
      {"nothing stored: the default, centred", {}, false, std::nullopt, false, std::nullopt, {540, 960}, false},
      {"the last run's place and size",
       {40, 60, 600, 1000},
       false,
       std::nullopt,
       false,
       glm::ivec2(40, 60),
       {600, 1000},
       false},
      {"--window keeps the place, takes the size",
       {40, 60, 600, 1000},
       false,
       glm::ivec2(720, 1280),
       false,
       glm::ivec2(40, 60),
       {720, 1280},
       false},
      {"--window over nothing stored", {}, false, glm::ivec2(300, 500), false, std::nullopt, {300, 500}, false},
      {"ended full screen", {40, 60, 600, 1000}, true, std::nullopt, false, glm::ivec2(40, 60), {600, 1000}, true},
      {"--fullscreen", {}, false, std::nullopt, true, std::nullopt, {540, 960}, true},
      {"a broken record: the default", {40, 60, 0, 1000}, false, std::nullopt, false, std::nullopt, {540, 960}, false},
      {"a short record: the default", {40, 60}, false, std::nullopt, false, std::nullopt, {540, 960}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings& settings = Settings::Instance();
    // The settings object is shared by all cases, so each one sets both fields and inherits
    // nothing from the one before.
    settings.window = c.stored;
    settings.fullscreen = c.storedFullscreen;
    BootOptions options;
    options.windowSize = c.asked;
    options.fullscreen = c.askedFullscreen;
    const WindowConfig window = WindowToOpen(options);
    EXPECT_EQ(window.position, c.position);
    EXPECT_EQ(glm::ivec2(window.width, window.height), c.size);
    EXPECT_EQ(window.fullscreen, c.fullscreen);
  }
}

TEST_F(WindowToOpenTest, AWindowsPlaceIsStoredAtTheEndAndAHeadlessRunStoresNothing) {
  {
    // The headless engine lives in its own block, so it is gone before the one with a window is
    // created.
    Engine engine(EngineConfig{true});
    InstallWindowAndRenderer(engine);
    RememberWindow();
    EXPECT_TRUE(Settings::Instance().window.empty()) << "no window, nothing to remember";
  }
  Engine engine(EngineConfig{false});
  WindowConfig config;
  config.width = 320;
  config.height = 480;
  config.position = glm::ivec2(30, 40);
  Window& window = InstallWindowAndRenderer(engine, config);
  engine.Step(1.0f / 60.0f);
  if (!window.isOpen()) GTEST_SKIP() << "no SDL video here";
  // Taken before going full screen, and used below in place of the requested (30, 40), since a
  // window manager may put the window elsewhere. The size, in contrast, is expected to be exactly
  // as requested.
  const WindowPlace place = window.place();
  EXPECT_EQ(glm::ivec2(place.width, place.height), glm::ivec2(320, 480));
  window.SetFullscreen(true);
  // A frame for the switch to take effect before the window is remembered.
  engine.Step(1.0f / 60.0f);
  RememberWindow();
  // What the next run reads, afresh from the store.
  Settings::Unload();
  const Settings& stored = Settings::Instance();
  EXPECT_EQ(stored.window, (std::vector<int32_t>{place.x, place.y, 320, 480}))
      << "the place before full screen, not the screen's";
  // Compared with the window's actual state rather than with true, as the desktop may not grant
  // full screen.
  EXPECT_EQ(stored.fullscreen, window.fullscreen());
}

}  // namespace
}  // namespace hc
