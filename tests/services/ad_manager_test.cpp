// The ads facade: every request ends in exactly one callback, at once without an ad network and
// at the end of (or on closing) the simulated ad screen when ads are simulated.

#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  EXPECT_TRUE(log.Contains("Reawrd video not available", LogLevel::Debug));

  ads->ShowVideoAd([&] { ++closed; });
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(log.Contains("isInterstitialReady == FALSE", LogLevel::Warning));
  EXPECT_TRUE(log.Contains("loadInterstitial", LogLevel::Debug));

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
  EXPECT_EQ(screen->rewardedId, "RV_WinScreen_250coins_012");

  StepSeconds(0.9f);
  EXPECT_EQ(rewarded, 0);
  EXPECT_FALSE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();  // not closable yet: nothing happens
  EXPECT_EQ(rewarded + notRewarded, 0);

  StepSeconds(1.2f);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(notRewarded, 0);
  EXPECT_FALSE(screen->isShowing());
  StepSeconds(3.0f);
  EXPECT_EQ(rewarded, 1);
  Time::SetTimeScale(1.0f);
}

// What the player reads on the simulated ad, second by second: a title for its kind, the seconds
// left in words, never the placement id, and the close cross only once it works.
TEST_F(AdManagerTest, SimulatedScreenReadsLikeAnAd) {
  struct Moment {
    float at;  // seconds since the ad began
    const char* time;
    const char* line;
    bool cross;
  };
  struct Case {
    bool rewarded;
    const char* title;
    std::vector<Moment> moments;
  };
  const Case cases[] = {
      {true,
       AdScreen::TITLE_REWARDED,
       {{0.0f, "Ad will finish in 3 seconds", AdScreen::LINE_REWARDED, false},
        {1.2f, "Ad will finish in 2 seconds", AdScreen::LINE_REWARDED, false},
        {2.5f, "Ad will finish in 1 second", AdScreen::LINE_REWARDED_CLOSABLE, true}}},
      {false,
       AdScreen::TITLE_INTERSTITIAL,
       {{0.0f, "Ad will finish in 3 seconds", AdScreen::LINE_INTERSTITIAL, false},
        {2.9f, "Ad will finish in 1 second", AdScreen::LINE_INTERSTITIAL, true}}},
  };
  AdManager::SetSimulatedAdSeconds(3.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    if (c.rewarded)
      ads->ShowRewardedAd(nullptr, nullptr, AdManager::RV_DOUBLE_COINS, 1);
    else
      ads->ShowVideoAd(nullptr);
    AdScreen* screen = AdScreen::Instance();
    float now = 0;
    for (const Moment& m : c.moments) {
      StepSeconds(m.at - now);
      now = m.at;
      SCOPED_TRACE(m.at);
      EXPECT_EQ(screen->textTitle->text, c.title);
      EXPECT_EQ(screen->textTime->text, m.time);
      EXPECT_EQ(screen->textId->text, m.line);
      EXPECT_EQ(screen->buttonClose->gameObject()->activeInHierarchy(), m.cross);
      EXPECT_EQ(screen->buttonClose->IsInteractable(), m.cross);
      std::vector<Text*> labels;
      screen->gameObject()->GetComponentsInChildren<Text>(labels);
      for (const Text* label : labels) EXPECT_EQ(label->text.find("RV_"), std::string::npos) << label->text;
    }
    StepSeconds(1.0f);
    EXPECT_FALSE(screen->isShowing());
  }
}

// Closed once the cross shows, a rewarded ad pays nothing and says so once.
TEST_F(AdManagerTest, SimulatedRewardedAdClosedEarlyPaysNothing) {
  AdManager::SetSimulatedAdSeconds(2.0f);
  ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++notRewarded; }, AdManager::RV_SKIP, 3);
  AdScreen* screen = AdScreen::Instance();
  StepSeconds(1.2f);
  ASSERT_TRUE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();
  EXPECT_EQ(notRewarded, 1);
  EXPECT_FALSE(screen->isShowing());
  EXPECT_FALSE(screen->isCountdownRunning());
  StepSeconds(3.0f);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(notRewarded, 1);
}

// An ad's countdown belongs to it: an ad that ended, closed early or replaced, never reaches into
// the ad shown after it.
TEST_F(AdManagerTest, AnEndedAdLeavesTheNextOneAlone) {
  AdManager::SetSimulatedAdSeconds(2.0f);
  AdScreen* screen = AdScreen::Instance();
  // An interstitial closed as soon as it allows, then a rewarded ad: the interstitial's own end
  // (at 2 s) falls in the middle of the rewarded one.
  ads->ShowVideoAd([&] { ++closed; });
  StepSeconds(1.1f);
  ASSERT_TRUE(screen->buttonClose->IsInteractable());
  screen->buttonClose->Press();
  EXPECT_EQ(closed, 1);
  ads->ShowRewardedAd([&] { ++rewarded; }, [&] { ++notRewarded; }, AdManager::RV_DOUBLE_COINS, 1);
  StepSeconds(0.2f);
  EXPECT_FALSE(screen->buttonClose->IsInteractable()) << "the new ad's cross waits for its own half";
  StepSeconds(1.2f);  // 2.5 s since the interstitial began
  EXPECT_TRUE(screen->isShowing()) << "the rewarded ad runs to its end";
  EXPECT_EQ(rewarded + notRewarded, 0);
  StepSeconds(0.8f);
  EXPECT_EQ(rewarded, 1);
  EXPECT_FALSE(screen->isShowing());

  // An ad shown over one still running ends that one (it hears false, once) and runs its time.
  std::vector<bool> first, second;
  screen->Show(false, [&](bool r) { first.push_back(r); });
  StepSeconds(1.5f);
  screen->Show(true, [&](bool r) { second.push_back(r); });
  EXPECT_EQ(first, std::vector<bool>{false});
  StepSeconds(1.0f);
  EXPECT_TRUE(screen->isShowing());
  EXPECT_TRUE(second.empty());
  StepSeconds(1.1f);
  EXPECT_EQ(second, std::vector<bool>{true});
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_EQ(closed, 1);
}

TEST_F(AdManagerTest, SimulatedInterstitialLeftToRunClosesOnceAtItsEnd) {
  AdManager::SetSimulatedAdSeconds(2.0f);
  ads->ShowVideoAd([&] { ++closed; });
  AdScreen* screen = AdScreen::Instance();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->textTitle->text, AdScreen::TITLE_INTERSTITIAL);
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
