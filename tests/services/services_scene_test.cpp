// The services in the booted game: warmed up at start-up and kept across scene loads, heard by
// the game controller's ad hooks and screens, and the stored sound switches applied at start.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/game_audio.h"
#include "board/board_scene_fixture.h"
#include "frame/scene_manager.h"
#include "levels/settings.h"
#include "platform/core/screen.h"
#include "platform/services/analytics_sink.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "services/ad_manager.h"
#include "services/ad_screen.h"
#include "services/analytics_manager.h"
#include "services/game_systems_starter.h"

namespace hc {
namespace {

// Boots the whole game for each test and judges the services by what they leave behind: the lines
// of the analytics file in the test's own folder, the ad screen, the level index and the mixer.
class ServicesSceneTest : public HeadlessGameTest {
 protected:
  // The base goes first because it opens this test's empty store; the SDK and settings state,
  // which outlives one engine, is dropped after that.
  void SetUp() override {
    HeadlessGameTest::SetUp();
    AppEvents::Reset();
    Settings::Unload();
  }
  void TearDown() override {
    AdManager::SetSimulatedAdSeconds(0);
    HeadlessGameTest::TearDown();
    Settings::Unload();
    // The base fixtures do not reset this hook, so it is cleared here, once the engine is gone.
    AnalyticsSink::levelNumber = nullptr;
    // The game mixer lives for the program: leave the music on for the tests after this one.
    GameMixer::Mixer()->SetFloat(GameMixer::MUSIC_PARAMETER, GameMixer::ON_DECIBELS);
  }

  // Reads the file afresh on each call and keeps the order of the lines. An event sent to both
  // services has a line for each, so keeping only the SDK's lines counts it once. A file not yet
  // written gives an empty list.
  std::vector<std::string> AppEventsSent() const {
    std::vector<std::string> names;
    std::ifstream in(dir.path() / AnalyticsSink::FILE_NAME);
    std::string text;
    while (std::getline(in, text))
      if (auto json = ParseJson(text); json && (*json)["service"] == "app_events") names.push_back((*json)["event"]);
    return names;
  }

  // Looks at everything sent since the test began, so expecting false only says something before
  // the event is due.
  bool Sent(const std::string& event) const {
    const std::vector<std::string> names = AppEventsSent();
    return std::find(names.begin(), names.end(), event) != names.end();
  }

  // Two levels of different widths, so that a skip from index 0 has a level to move on to.
  static std::vector<std::shared_ptr<Level>> TwoLevels() {
    return {LevelFromRows({"P.E"}, 60), LevelFromRows({"P..E"}, 60)};
  }
};

TEST_F(ServicesSceneTest, StartUpWarmsTheServicesAndKeepsThemAcrossLoads) {
  LogCapture log;
  Game* game = BootToBoard(TwoLevels());
  ASSERT_NE(game, nullptr);
  // The odd spelling is that of the logged text. With any other spelling this check would pass
  // whatever happened; the missing-template test below expects the same words to be present.
  EXPECT_FALSE(log.Contains("COuldn't find instance"));
  AnalyticsManager* analytics = AnalyticsManager::Instance();
  AdManager* ads = AdManager::Instance();
  ASSERT_TRUE(analytics && ads);
  // The level's start was heard on the game scene's hub.
  EXPECT_TRUE(Sent("level_begin"));

  // The reference turns false once the old controller is destroyed. Waiting for HasInstance()
  // alone could end at once, on the controller that is about to go.
  Ref<Game> first(game);
  game->ReloadThisLevel();
  ASSERT_TRUE(RunUntil([&] { return !first && Game::HasInstance(); }, 5.0f));
  Step(5);
  EXPECT_EQ(AnalyticsManager::Instance(), analytics);
  EXPECT_EQ(AdManager::Instance(), ads);
  const std::vector<std::string> sent = AppEventsSent();
  // One level_begin comes from the boot and one from the reload. A service doubled by the load, or
  // one that lost its hub, would change these counts.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_begin"), 2);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "level_restart"), 1);
}

TEST_F(ServicesSceneTest, AServiceWithoutATemplateIsReportedAndStartUpGoesOn) {
  LogCapture log;
  // Created inactive so that the fields are filled in before activation starts the component. The
  // error is looked for right after SetActive, with no frame stepped in between.
  GameObject* boot = GameObject::CreateInactive("Boot");
  auto* starter = boot->AddComponent<GameSystemsStarter>();
  starter->waitAndGotogame = false;
  starter->serviceTemplates = {"NoSuchService"};
  boot->SetActive(true);
  EXPECT_TRUE(log.Contains("COuldn't find instance NoSuchService", LogLevel::Error));
}

TEST_F(ServicesSceneTest, ScreensAreLoggedByTheController) {
  Game* game = BootToBoard(TwoLevels());
  ASSERT_NE(game, nullptr);
  game->ShowIntroHud();
  game->ShowMainHud();
  // The suffix is the level number in three digits: index 0 is level 1, hence 001.
  EXPECT_TRUE(Sent("SCREEN_Home_001"));
  EXPECT_TRUE(Sent("SCREEN_Gameplay_001"));
  EXPECT_TRUE(Sent("level_ready"));
}

TEST_F(ServicesSceneTest, SimulatedSkipByVideoMovesOnAfterTheAdAndNotWhenTheControllerIsGone) {
  Game* game = BootToBoard(TwoLevels());
  ASSERT_NE(game, nullptr);
  // Set after the boot, which carries a simulated-ad option of its own, left at 0 here.
  AdManager::SetSimulatedAdSeconds(1.0f);
  Ref<Game> first(game);
  game->RV_Show();
  EXPECT_FALSE(game->hudGroup->interactable);
  EXPECT_EQ(AdManager::Instance()->eventRewardedId(), "RV_skip_001");
  EXPECT_TRUE(AdScreen::Instance()->isShowing());
  // Ten frames are about 0.17 s of a one-second ad, so the level must not have moved yet; the wait
  // that follows leaves ample time for the ad to end.
  Step(10);
  EXPECT_EQ(Levels::LevelIndex(), 0);
  ASSERT_TRUE(RunUntil([] { return Levels::LevelIndex() == 1; }, 2.0f));
  ASSERT_TRUE(RunUntil([&] { return !first && Game::HasInstance(); }, 5.0f));
  Step(5);

  // The controller goes away with its scene before the ad ends: nothing happens at its end.
  Game* second = Game::Instance();
  second->RV_Show();
  Destroy(second->gameObject());
  // 120 frames, twice the length of the ad, so its end surely falls after the controller was
  // destroyed.
  StepSeconds(2.0f);
  EXPECT_EQ(Levels::LevelIndex(), 1);
  EXPECT_FALSE(AdScreen::Instance()->isShowing());
}

TEST_F(ServicesSceneTest, SimulatedInterstitialLoadsTheNextLevelOnceClosed) {
  Game* game = BootToBoard(TwoLevels());
  ASSERT_NE(game, nullptr);
  AdManager::SetSimulatedAdSeconds(1.0f);
  Levels::SetLevelIndex(1);
  game->Interstitial_Show();
  Step(5);
  // The ad covers the game: a touch anywhere lands on its veil, not on the board or the HUD.
  AdScreen* screen = AdScreen::Instance();
  // Takes the topmost graphic at the point and climbs its parents, so any part of the ad screen
  // counts as the ad. No hit at all answers false.
  auto onAdScreen = [screen](glm::vec2 at) {
    Graphic* hit = EventSystem::RaycastUi(at);
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
      if (t == screen->transform()) return true;
    return false;
  };
  EXPECT_TRUE(onAdScreen({Screen::width() * 0.5f, Screen::height() * 0.5f}));
  EXPECT_TRUE(onAdScreen({Screen::width() * 0.5f, Screen::height() * 0.9f}));
  // While the ad is up neither the load nor the event may have happened. Once the load begins the
  // event must already be in the file, which fixes their order.
  EXPECT_FALSE(SceneManager::IsLoading());
  EXPECT_FALSE(Sent("IN_001"));
  ASSERT_TRUE(RunUntil([] { return SceneManager::IsLoading(); }, 2.0f));
  EXPECT_TRUE(Sent("IN_001"));
  // The ad must let touches through as soon as it closes, even though the next scene is still
  // loading.
  EXPECT_FALSE(onAdScreen({Screen::width() * 0.5f, Screen::height() * 0.5f}));
}

TEST_F(ServicesSceneTest, AStoredMusicOffSilencesTheMusicWhenTheGameSceneLoads) {
  Prefs::SetString(Settings::FILE_NAME, R"({"audio":true,"music":false})");
  ASSERT_NE(BootToBoard(TwoLevels()), nullptr);
  // Both start at values other than the expected ones, so a read that left them untouched could
  // not pass.
  float music = 0, sfx = -1;
  ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::MUSIC_PARAMETER, music));
  ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::SFX_PARAMETER, sfx));
  EXPECT_EQ(music, -100.0f);
  EXPECT_EQ(sfx, 0.0f);
}

}  // namespace
}  // namespace hc
