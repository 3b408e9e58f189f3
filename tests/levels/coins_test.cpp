/*
 * Checks the wallet's coin and diamond balances, the prices and rewards it works out, the remote
 * settings with their defaults, and the records of candy combinations. Balances live in the stored
 * preferences: a test writes a starting number, calls the wallet, then compares what was stored
 * with what a listener heard. Events go through the GameEvents hub, so a listener must exist
 * before the change it is meant to hear.
 */
#include <gtest/gtest.h>

#include <limits>

#include "frame/game_events.h"
#include "levels/candies_records.h"
#include "levels/coins_manager.h"
#include "levels/remote_config.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "progression_fixture.h"
#include "services/game_systems_starter.h"

namespace hc {
namespace {

// Hears the wallet's announcements.
class WalletListener : public Component {
 public:
  std::vector<int> coins;
  std::vector<int> diamonds;
  void Awake() override {
    // Subscribes to the hub that is live when the listener wakes, so a scene that gets a new hub
    // needs a new listener to hear it.
    GameEvents::Instance()->onCoinsChanged.AddListener(this, &WalletListener::OnCoins);
    GameEvents::Instance()->onDiamondsChanged.AddListener(this, &WalletListener::OnDiamonds);
  }
  void OnCoins(int total) { coins.push_back(total); }
  void OnDiamonds(int total) { diamonds.push_back(total); }
};

using CoinsTest = ProgressionTest;

TEST_F(CoinsTest, EmptyStoreHoldsNothing) {
  EXPECT_EQ(CoinsManager::Coins(), 0);
  EXPECT_EQ(CoinsManager::Diamonds(), 0);
  EXPECT_EQ(CoinsManager::MysteryBoxLevel(), 0);
  EXPECT_EQ(CoinsManager::GetDiamondsRequiredForMysteryBox(), 12);
}

TEST_F(CoinsTest, AddCoinsAnnouncesTheTotalAndTheDirectWritesStayQuiet) {
  CoinsManager* wallet = CoinsManager::Instance();
  WalletListener* heard = GameObject::Create("listener")->AddComponent<WalletListener>();
  // The direct write sets the starting balance without an event, so the single 170 heard below can
  // come only from AddCoins.
  CoinsManager::SetCoinsDirect(120);
  wallet->AddCoins(50);
  EXPECT_EQ(CoinsManager::Coins(), 170);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), 170);
  EXPECT_EQ(heard->coins, (std::vector<int>{170}));

  CoinsManager::SetCoinsDirect(120);
  CoinsManager::AddCoinsDirect(50);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), 170);
  EXPECT_EQ(heard->coins.size(), 1u) << "direct writes raise nothing";

  // Removing does not check the balance (callers ask first), but the balance never goes below 0.
  EXPECT_TRUE(wallet->HasCoins(170));
  EXPECT_FALSE(wallet->HasCoins(171));
  // Taking 200 from 170 stops at 0, and the event carries that clamped total, not -30.
  wallet->RemoveCoins(200);
  EXPECT_EQ(CoinsManager::Coins(), 0);
  EXPECT_EQ(heard->coins.back(), 0);

  wallet->AddDiamonds(9);
  wallet->RemoveDiamonds(4);
  EXPECT_EQ(OnDisk(CoinsManager::DIAMONDS_KEY), 5);
  EXPECT_EQ(heard->diamonds, (std::vector<int>{9, 5}));
  EXPECT_TRUE(wallet->HasDiamonds(5));
  EXPECT_FALSE(wallet->HasDiamonds(6));
}

// Stored numbers at the edges: a balance saturates at MAX_COINS and at 0, whatever was stored
// or added, and a negative stored balance (only a damaged file holds one) reads as 0 with a
// warning naming its key.
TEST_F(CoinsTest, TheWalletSaturatesAtItsLimits) {
  constexpr int kMax = CoinsManager::MAX_COINS;
  constexpr int kIntMax = std::numeric_limits<int>::max();
  // Sums stop at the limits instead of wrapping: a stored INT_MAX - 5 reads as MAX_COINS, and
  // adding 20, which would overflow the stored int, leaves MAX_COINS. A stored -50 counts as 0
  // before the addition, so adding 20 gives 20, not -30.
  struct Case {
    const char* key;
    int stored;
    int read;  // what the wallet reads from it
    int add;   // then added (negative: removed)
    int after;
    // True only for negative stored numbers; a balance above the limit is cut down without a
    // warning.
    bool warns;
  } cases[] = {
      {CoinsManager::COINS_KEY, kIntMax - 5, kMax, 20, kMax, false},
      {CoinsManager::COINS_KEY, kMax - 5, kMax - 5, 20, kMax, false},
      {CoinsManager::COINS_KEY, 100, 100, kIntMax, kMax, false},
      {CoinsManager::COINS_KEY, 100, 100, -kIntMax, 0, false},
      {CoinsManager::COINS_KEY, -50, 0, 20, 20, true},
      {CoinsManager::COINS_KEY, std::numeric_limits<int>::min(), 0, -1, 0, true},
      {CoinsManager::DIAMONDS_KEY, kIntMax, kMax, 1, kMax, false},
      {CoinsManager::DIAMONDS_KEY, -3, 0, 2, 2, true},
  };
  CoinsManager* wallet = CoinsManager::Instance();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " stored " + std::to_string(c.stored) + ", add " + std::to_string(c.add));
    const bool coins = std::string(c.key) == CoinsManager::COINS_KEY;
    // Written past the wallet, whose own setters clamp, so that out-of-range numbers reach the
    // store.
    Prefs::SetInt(c.key, c.stored);
    // Each case gets a fresh capture, and it is checked before the add, so an expected warning
    // must come from the read itself.
    LogCapture log;
    EXPECT_EQ(coins ? CoinsManager::Coins() : CoinsManager::Diamonds(), c.read);
    EXPECT_EQ(log.Contains(c.key, LogLevel::Warning), c.warns);
    if (coins)
      wallet->AddCoins(c.add);
    else
      wallet->AddDiamonds(c.add);
    EXPECT_EQ(OnDisk(c.key), c.after);
  }
  CoinsManager::SetCoinsDirect(kIntMax);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), kMax);
  CoinsManager::SetCoinsDirect(kMax);
  CoinsManager::AddCoinsDirect(1);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), kMax);
}

// A won level's reward and the record that the level is paid go to the file in one write.
TEST_F(CoinsTest, ALevelRewardIsStoredWithTheRecordThatTheLevelIsPaid) {
  Levels::SetLevelIndex(4);
  CoinsManager::SetCoinsDirect(30);
  // Stores 30 + 20 = 50 and marks level 4 as paid. The second payment for the same level still
  // adds its 80, giving 130, so the record alone does not stop a repeat.
  CoinsManager::Instance()->PayLevelReward(4, 20);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), 50);
  EXPECT_EQ(OnDisk(Levels::PAID_LEVEL_INDEX_KEY), 4);
  CoinsManager::PayLevelRewardDirect(4, 80);
  EXPECT_EQ(OnDisk(CoinsManager::COINS_KEY), 130);
  Levels::Instance()->AdvanceLevel();
  EXPECT_EQ(OnDisk(Levels::LEVEL_INDEX_KEY), 5);
  EXPECT_TRUE(OnDisk(Levels::PAID_LEVEL_INDEX_KEY).is_null()) << "moving on forgets the paid level";
}

TEST_F(CoinsTest, AddCoinsWithoutAHubMakesNone) {
  CoinsManager* wallet = CoinsManager::Instance();
  wallet->SetEnabled(false);  // the enabled wallet listens to the hub, which makes one
  Destroy(GameEvents::Instance()->gameObject());
  engine->Step(0.02f);
  ASSERT_FALSE(GameEvents::HasInstance());
  // With no hub to announce through, the new balance must still be stored; asking for
  // GameEvents::Instance on this path would bring a hub back.
  wallet->AddCoins(5);
  wallet->AddDiamonds(5);
  EXPECT_FALSE(GameEvents::HasInstance());
  EXPECT_EQ(CoinsManager::Coins(), 5);
}

TEST_F(CoinsTest, LevelStartRefreshesTheCoinDisplaysInEveryScene) {
  Scenes::Register(1, [] { GameObject::Create("listener")->AddComponent<WalletListener>(); });
  CoinsManager::SetCoinsDirect(40);
  CoinsManager::WarmUp();
  // The wallet made above lives through both loads and has to attach to each new hub. The second
  // load tells: a wallet still tied to the first hub would leave the list empty, and one attached
  // twice would give 40 twice.
  for (int load = 0; load < 2; ++load) {
    engine->LoadSceneNow(1);
    WalletListener* heard = FindObjectOfType<WalletListener>();
    ASSERT_NE(heard, nullptr);
    GameEvents::Instance()->onLevelStarted(3);
    EXPECT_EQ(heard->coins, (std::vector<int>{40})) << "load " << load << ": heard once, on the new hub";
  }
  Scenes::Clear();
}

TEST_F(CoinsTest, TheStarterBringsTheWalletUp) {
  // Made inactive so that waitAndGotogame is set before the starter runs; SetActive(true) sets it
  // going with the log already being captured.
  GameObject* boot = GameObject::CreateInactive("Boot");
  boot->AddComponent<GameSystemsStarter>()->waitAndGotogame = false;
  LogCapture log;
  boot->SetActive(true);
  EXPECT_TRUE(CoinsManager::HasInstance());
  EXPECT_FALSE(log.Contains("CoinsManager"));
  EXPECT_TRUE(CoinsManager::Instance()->gameObject()->survivesLoad());
}

TEST_F(CoinsTest, UnlockPricesFollowTheRemoteListWhateverTheType) {
  const CoinsManager* wallet = CoinsManager::Instance();
  struct Case {
    ItemType type;
    int unlocked;
    int price;
  };
  // The number unlocked is the index into the remote price list: 1 gives 300 and 7 gives 1650.
  // Past the end the last price holds, so 20 costs 2050, the same as 8.
  for (const Case& c : {Case{ItemType::Colors, 0, 0}, Case{ItemType::Hats, 1, 300}, Case{ItemType::Glasses, 1, 300},
                        Case{ItemType::Glasses, 7, 1650}, Case{ItemType::Colors, 8, 2050},
                        Case{ItemType::Hats, 8, 2050}, Case{ItemType::Colors, 20, 2050}})
    EXPECT_EQ(wallet->GetPriceToUnlock(c.type, c.unlocked), c.price) << c.unlocked;

  EXPECT_EQ(wallet->GetCoinsForUnlockedSkin(0), 200);
  EXPECT_EQ(wallet->GetCoinsForUnlockedSkin(6), 200);
  LogCapture log;
  EXPECT_EQ(wallet->GetPriceToUnlock(ItemType::Hats, -1), 0);
  EXPECT_TRUE(log.Contains("negative count -1", LogLevel::Error));
}

TEST_F(CoinsTest, StarsCountTheRatiosPassed) {
  // A ratio equal to a limit counts as passed: 0.74 gives 1 star and 0.75 gives 2.
  const std::pair<float, int> cases[] = {{0.0f, 0},  {0.49f, 0}, {0.5f, 1}, {0.74f, 1},
                                         {0.75f, 2}, {0.89f, 2}, {0.9f, 3}, {1.0f, 3}};
  for (auto [ratio, stars] : cases) EXPECT_EQ(CoinsManager::GetStarsFromRatio(ratio), stars) << ratio;
  // With two limits, 0.3 passes the first and gives 1, while 0.5 passes both and gives the full 3,
  // not 2.
  CoinsManager::Instance()->starsRatios = {0.2f, 0.4f};
  EXPECT_EQ(CoinsManager::GetStarsFromRatio(0.3f), 1) << "the live wallet's ratios";
  EXPECT_EQ(CoinsManager::GetStarsFromRatio(0.5f), 3);
}

TEST_F(CoinsTest, RewardsGrowWithTheAbsoluteLevelIndex) {
  Levels::SetAbsoluteLevelIndex(7);
  CoinsManager::SetMysteryBoxLevel(2);
  CoinsManager* wallet = CoinsManager::Instance();
  wallet->addBonusLevelRewardPerLevel = 10;
  wallet->addChallengeLevelRewardPerLevel = 2;
  EXPECT_EQ(wallet->GetBaseLevelCompletedReward(0), 17);
  // This one is three times its base, 3 × 17 = 51, while the bonus and challenge versions are
  // twice theirs: 2 × 270 = 540 and 2 × 19 = 38.
  EXPECT_EQ(wallet->GetDoubleLevelCompletedReward(99), 51);
  EXPECT_EQ(wallet->GetBonusBaseLevelCompletedReward(), 270);
  EXPECT_EQ(wallet->GetDoubleBonusLevelCompletedReward(), 540);
  EXPECT_EQ(wallet->GetChallengeBaseLevelCompletedReward(), 19);
  EXPECT_EQ(wallet->GetDoubleChallengeLevelCompletedReward(), 38);
  EXPECT_EQ(CoinsManager::GetDiamondsRequiredForMysteryBox(), 18);
  EXPECT_EQ(CoinsManager::GetCoinsInsteadOfPodiums(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

// ---- remote defaults

TEST_F(CoinsTest, RemoteConfigAnswersFromItsDefaults) {
  LogCapture log;
  EXPECT_EQ(RemoteConfig::GetInt(RemoteConfig::k_watch_add_coins_reward), 50);
  EXPECT_TRUE(log.Contains("GetInt(watch_add_coins_reward) = 50", LogLevel::Debug));
  EXPECT_EQ(RemoteConfig::GetInt(RemoteConfig::k_reward_level_completed), 20);
  EXPECT_EQ(RemoteConfig::GetInt(RemoteConfig::k_double_reward_level_completed), 100);
  EXPECT_EQ(RemoteConfig::GetIntList(RemoteConfig::k_price_unlock_skin),
            (std::vector<int>{0, 300, 400, 550, 750, 1000, 1300, 1650, 2050}));
  EXPECT_EQ(RemoteConfig::GetIntList(RemoteConfig::k_interstitial_ads_levels), (std::vector<int>{6, 3}));
  EXPECT_EQ(RemoteConfig::GetIntList(RemoteConfig::k_coins_box_levels), (std::vector<int>{5, 5}));
  EXPECT_EQ(RemoteConfig::GetIntList(RemoteConfig::k_coins_skin_unlocked), (std::vector<int>{200}));
}

TEST_F(CoinsTest, RemoteConfigReportsKeysOfTheWrongKind) {
  LogCapture log;
  EXPECT_EQ(RemoteConfig::GetInt("no_such_key"), 0);
  EXPECT_EQ(RemoteConfig::GetInt(RemoteConfig::k_price_unlock_skin), 0);
  EXPECT_TRUE(RemoteConfig::GetIntList("no_such_key").empty());
  EXPECT_TRUE(RemoteConfig::GetIntList(RemoteConfig::k_coins_box_start).empty());
  // Two unknown keys and two keys read as the wrong kind log one error each, and the caller gets 0
  // or an empty list.
  int errors = 0;
  for (const auto& line : log.Lines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 4);
}

TEST_F(CoinsTest, RemoteConfigIsReadyAtStart) {
  LogCapture log;
  RemoteConfig* config = RemoteConfig::Instance();
  ASSERT_NE(config, nullptr);
  // The instance exists before it is ready: the flag turns true during the first engine step, so
  // earlier code cannot count on it.
  EXPECT_FALSE(config->isInitialized);
  engine->Step(0.02f);
  EXPECT_TRUE(config->isInitialized);
  EXPECT_TRUE(log.Contains("[Remote Config] RemoteConfig configured and ready!", LogLevel::Debug));
}

// ---- candies

TEST(CandiesRecords, AnEqualCombinationIsRefusedWhateverTheCandyOrder) {
  CandiesRecords records;
  EXPECT_TRUE(records.AddRecordTest(1, 2, 3, {5, 1, 4}));
  // Candies are sorted before the comparison, so 4, 5, 1 matches the stored 1, 4, 5 and is
  // refused. Fewer candies or a different third number make a new combination.
  EXPECT_FALSE(records.AddRecordTest(1, 2, 3, {4, 5, 1}));
  EXPECT_TRUE(records.AddRecordTest(1, 2, 3, {4, 5}));
  EXPECT_TRUE(records.AddRecordTest(1, 2, 4, {4, 5, 1}));
  ASSERT_EQ(records.recs.size(), 3u);
  EXPECT_EQ(records.recs[0].candies, (std::vector<int32_t>{1, 4, 5}));

  std::vector<int32_t> given = {9, 3, 6};
  CandiesRecords::Rec rec = records.AddRecord(0, 0, 0, given);
  EXPECT_EQ(given, (std::vector<int32_t>{3, 6, 9})) << "sorted in place";
  EXPECT_EQ(rec.candies, given);
}

TEST(CandiesRecords, DrawnCombinationsAreNotHandedOutTwice) {
  Random::Seed(7);
  // One jar, one model, two colours and pairs from four candies: twelve combinations.
  BetterIntRandom jars(0, 1), models(0, 1), colors(0, 2), candies(0, 4);
  CandiesRecords records;
  // Six pairs times two colours make twelve combinations for twelve draws, so the last draw has a
  // single unused one left to find.
  for (int i = 0; i < 12; ++i) {
    CandiesRecords::Rec rec = records.AddRecord(jars, models, colors, 2, candies);
    EXPECT_EQ(rec.candies.size(), 2u);
    EXPECT_LT(rec.candies[0], rec.candies[1]) << "sorted, without repeats";
  }
  for (size_t a = 0; a < records.recs.size(); ++a)
    for (size_t b = a + 1; b < records.recs.size(); ++b) EXPECT_FALSE(records.recs[a] == records.recs[b]);
}

}  // namespace
}  // namespace hc
