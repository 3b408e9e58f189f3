// The ads facade: every request ends in exactly one callback, at once without an ad network and
// at the end of (or on closing) the simulated ad screen when ads are simulated.

#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "services/ad_screen.h"
#include "test_support/game_harness.h"

namespace hc {
namespace {

class AdManagerTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    RegisterAdTemplates();
    ads = AdManager::Instance();
    ASSERT_NE(ads, nullptr);
  }
  void TearDown() override {
    AdManager::SetSimulatedAdSeconds(0);
    HeadlessEngineTest::TearDown();
  }

  AdManager* ads = nullptr;
  int rewarded = 0, notRewarded = 0, closed = 0;
};

TEST_F(AdManagerTest, GrantsAtOnceInsideTheCall) {
  LogCapture log;
  ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++notRewarded; }, AdManager::RV_SKIP, 4);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(notRewarded, 0);
  EXPECT_TRUE(log.Contains("Reawrd video not available", LogLevel::Info));

  ads->ShowVideoAd([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(log.Contains("isInterstitialReady == FALSE", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("loadInterstitial", LogLevel::Info));

  // Missing callbacks are allowed.
  ads->ShowRewardedAd(nullptr, nullptr, "RV_x");
  ads->ShowVideoAd(nullptr);
  Step(3);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
}

TEST_F(AdManagerTest, StoresThePlacementIdFilledWithTheValue) {
  struct Case {
    const char* format;
    int value;
    const char* id;
  };
  for (const Case& c :
       {Case{AdManager::RV_DOUBLE_COINS, 12, "RV_WinScreen_250coins_012"}, Case{AdManager::RV_SKIP, 7, "RV_skip_007"},
        Case{AdManager::RV_SKIP_FAILED, 1234, "RV_skip_fail_window_1234"},
        Case{AdManager::RV_SHOP_GET_SKIN_COINS, 0, "RV_Shop_250coins_000"}}) {
    ads->ShowRewardedAd(nullptr, nullptr, c.format, c.value);
    EXPECT_EQ(ads->eventRewardedId(), c.id) << c.format;
  }
}

TEST_F(AdManagerTest, SimulatedRewardedAdRewardsOnceAtItsEndInRealTime) {
  AdManager::SetSimulatedAdSeconds(2.0f);
  Time::SetTimeScale(0.0f);  // a paused game does not stretch the ad
  ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++notRewarded; }, AdManager::RV_DOUBLE_COINS, 12);
  EXPECT_EQ(rewarded, 0);
  AdScreen* screen = AdScreen::Instance();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isShowing());
  EXPECT_EQ(screen->textId->text, "REWARDED [RV_WinScreen_250coins_012]");
  EXPECT_EQ(screen->textTime->text, "Ad will finish in 2 seconds");

  StepSeconds(1.5f);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();  // not closable: nothing happens
  EXPECT_EQ(rewarded + notRewarded, 0);

  StepSeconds(0.6f);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(notRewarded, 0);
  EXPECT_FALSE(screen->isShowing());
  StepSeconds(3.0f);
  EXPECT_EQ(rewarded, 1);
  Time::SetTimeScale(1.0f);
}

TEST_F(AdManagerTest, SimulatedInterstitialLeftToRunClosesOnceAtItsEnd) {
  AdManager::SetSimulatedAdSeconds(2.0f);
  ads->ShowVideoAd([&] { ++closed; });
  AdScreen* screen = AdScreen::Instance();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->textId->text, "INTERSTITIAL");
  EXPECT_EQ(closed, 0);
  StepSeconds(1.9f);
  EXPECT_EQ(closed, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(screen->isShowing());
  StepSeconds(2.0f);
  EXPECT_EQ(closed, 1);
}

// The screen's own result: false when closed after half the time, true when left to run; one
// report per show whatever the order of the close and the end of the countdown.
TEST_F(AdManagerTest, SimulatedInterstitialClosableAfterHalfItsTimeReportsFalseOnce) {
  AdScreen* screen = AdScreen::Instance();
  ASSERT_NE(screen, nullptr);
  screen->time = 60.0f;
  std::vector<bool> results;
  screen->Show(false, [&](bool r) { results.push_back(r); });

  StepSeconds(29.0f);
  EXPECT_FALSE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();
  EXPECT_TRUE(results.empty());

  StepSeconds(1.5f);
  EXPECT_TRUE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(screen->isShowing());
  screen->OnClick();  // a second close reports nothing more

  StepSeconds(31.0f);  // the countdown ends after the close
  EXPECT_FALSE(screen->isCountdownRunning());
  EXPECT_EQ(results, std::vector<bool>{false});

  // Shown again and left to run: true, once.
  results.clear();
  screen->Show(false, [&](bool r) { results.push_back(r); });
  StepSeconds(61.0f);
  EXPECT_EQ(results, std::vector<bool>{true});
  screen->OnClick();
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdManagerTest, SimulatedScreenSurvivesSceneLoadsAndDrawsAboveEverything) {
  AdManager::SetSimulatedAdSeconds(1.0f);
  ads->ShowVideoAd([&] { ++closed; });
  AdScreen* screen = AdScreen::Instance();
  ASSERT_NE(screen, nullptr);
  EXPECT_GE(screen->GetComponent<Canvas>()->sortOrder, AdScreen::SORT_ORDER);
  const glm::vec2 close = screen->buttonClose->GetComponent<RectTransform>()->rectSize();
  EXPECT_GE(std::min(close.x, close.y), 130.0f);

  Scenes::Register(7, [] {});
  engine->LoadSceneNow(7);
  StepSeconds(1.2f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(AdScreen::Instance(), screen);
  EXPECT_EQ(AdManager::Instance(), ads);
}

}  // namespace
}  // namespace hc
