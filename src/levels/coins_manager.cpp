/*
 * Keeps the coin and diamond balances in the preferences store, tells event hub listeners about
 * new totals, and works out prices, stars and rewards. A change reads the stored balance, does the
 * sum in 64 bits, clamps it to the wallet's range and writes it back; the announcing methods then
 * read the stored total again for the event. The balances live in the store and not in the object,
 * so the static calls need no instance. The instance itself listens for level starts, and moves
 * that subscription to the current hub after a scene load.
 */
#include "levels/coins_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "frame/game_events.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

namespace {

// Takes 64 bits so that callers can add two ints before the limit applies: 999,999,990 + 50
// becomes 1,000,000,000. The cap fits in an int, so the cast loses nothing.
int Saturated(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, CoinsManager::MAX_COINS)); }

void Store(const char* key, int64_t value) {
  Prefs::SetInt(key, Saturated(value));
  Prefs::Flush();
}

// A balance as stored, held to 0 .. MAX_COINS. A negative one can only come from a damaged file
// (the wallet never writes one): it is reported once per value, not at every read.
int ReadBalance(const char* key) {
  const int stored = Prefs::GetInt(key, 0);
  if (stored < 0) {
    static std::string reportedKey;
    static int reportedValue = 0;
    if (reportedKey != key || reportedValue != stored) {
      reportedKey = key;
      reportedValue = stored;
      Log::Warning(Format("Stored \"{0}\" is negative ({1}); it reads as 0", key, stored));
    }
  }
  return Saturated(stored);
}

// The element at index, the last one once the list runs out.
int Clamped(const std::vector<int>& list, int index, const char* what) {
  // An empty list has no last element to fall back on, so it answers 0 before any indexing.
  if (list.empty()) {
    Log::Error(Format("{0}: the list is empty", what));
    return 0;
  }
  // Must come before the cast below: a negative index turned into size_t would be huge and select
  // the last element instead of the first.
  if (index < 0) {
    Log::Error(Format("{0}: negative count {1}", what, index));
    return list.front();
  }
  // With three entries, index 1 gives the second and index 5 gives min(5, 2), the third.
  return list[std::min(static_cast<size_t>(index), list.size() - 1)];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// wallet

int CoinsManager::Coins() { return ReadBalance(COINS_KEY); }
void CoinsManager::SetCoins(int value) { Store(COINS_KEY, value); }
int CoinsManager::Diamonds() { return ReadBalance(DIAMONDS_KEY); }
void CoinsManager::SetDiamonds(int value) { Store(DIAMONDS_KEY, value); }
int CoinsManager::MysteryBoxLevel() { return Prefs::GetInt(MYSTERY_BOX_LEVEL_KEY, 0); }
void CoinsManager::SetMysteryBoxLevel(int value) {
  Prefs::SetInt(MYSTERY_BOX_LEVEL_KEY, value);
  Prefs::Flush();
}
void CoinsManager::SetCoinsDirect(int value) { SetCoins(value); }
// Coins() is widened before the addition, so the sum cannot overflow an int. A negative value
// takes coins away, down to 0.
void CoinsManager::AddCoinsDirect(int value) { Store(COINS_KEY, int64_t{Coins()} + value); }

void CoinsManager::AddCoins(int coins) {
  AddCoinsDirect(coins);
  AnnounceCoins();
}

void CoinsManager::PayLevelRewardDirect(int levelIndex, int coins) {
  // Store is not used here because it flushes at once, which would save the coins before the paid
  // level index is set.
  Prefs::SetInt(COINS_KEY, Saturated(int64_t{Coins()} + coins));
  Prefs::SetInt(Levels::PaidLevelIndexKey(), levelIndex);
  Prefs::Flush();
}

void CoinsManager::PayLevelReward(int levelIndex, int coins) {
  PayLevelRewardDirect(levelIndex, coins);
  AnnounceCoins();
}

void CoinsManager::RemoveCoins(int coins) {
  // Removing more than is held empties the balance: 30 coins less 50 stores 0, not -20.
  Store(COINS_KEY, int64_t{Coins()} - coins);
  AnnounceCoins();
}

void CoinsManager::AddDiamonds(int diamonds) {
  Store(DIAMONDS_KEY, int64_t{Diamonds()} + diamonds);
  // Listeners get the total read back from the store, so they see the clamped value and not the
  // raw sum. The HasInstance test keeps a wallet change from making a hub.
  if (GameEvents::HasInstance()) GameEvents::Instance()->onDiamondsChanged(Diamonds());
}

void CoinsManager::RemoveDiamonds(int diamonds) {
  Store(DIAMONDS_KEY, int64_t{Diamonds()} - diamonds);
  if (GameEvents::HasInstance()) GameEvents::Instance()->onDiamondsChanged(Diamonds());
}

void CoinsManager::AnnounceCoins() {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onCoinsChanged(Coins());
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void CoinsManager::Awake() {
  // The wallet outlives scene loads but the hub does not: each new scene has a new hub, which
  // is listened to again once the scene is built.
  if (Engine::Exists()) {
    // The callback captures this, so it has to be removed before the object goes away; OnDestroy
    // does so, using _watchingLoads to know that it was added.
    Engine::Current().AddSceneLoadedListener(this, [this](int index) { OnSceneLoaded(index); });
    _watchingLoads = true;
  }
}

void CoinsManager::OnEnable() { Subscribe(); }

void CoinsManager::OnDisable() { Unsubscribe(); }

void CoinsManager::OnDestroy() {
  if (_watchingLoads && Engine::Exists()) Engine::Current().RemoveSceneLoadedListener(this);
  _watchingLoads = false;
}

void CoinsManager::OnSceneLoaded(int /*sceneIndex*/) {
  // A disabled component left the hub in OnDisable; subscribing here would make it listen again
  // while disabled.
  if (!isActiveAndEnabled()) return;
  // Leaving first keeps the listener from being added twice when the hub is still the same one.
  Unsubscribe();
  Subscribe();
}

void CoinsManager::Subscribe() {
  if (GameEvents* hub = GameEvents::Instance()) {
    hub->onLevelStarted.AddListener(this, &CoinsManager::OnLevelStarted);
    // Set only once a hub was there to listen to, so that Unsubscribe does nothing after a failed
    // subscription.
    _listening = true;
  }
}

void CoinsManager::Unsubscribe() {
  // Never makes a hub just to leave it.
  if (_listening && GameEvents::HasInstance())
    GameEvents::Instance()->onLevelStarted.RemoveListener(this, &CoinsManager::OnLevelStarted);
  _listening = false;
}

void CoinsManager::OnLevelStarted(int /*levelIndex*/) {
  if (GameEvents::HasInstance()) GameEvents::Instance()->onCoinsChanged(Coins());
}

// ---------------------------------------------------------------------------------------------
// rules

int CoinsManager::GetPriceToUnlock(ItemType /*itemType*/, int numberOfUnlockedItems) const {
  return Clamped(RemoteConfig::GetIntList(RemoteConfig::k_price_unlock_skin), numberOfUnlockedItems,
                 "GetPriceToUnlock");
}

int CoinsManager::GetCoinsForUnlockedSkin(int skinIndex) const {
  return Clamped(RemoteConfig::GetIntList(RemoteConfig::k_coins_skin_unlocked), skinIndex, "GetCoinsForUnlockedSkin");
}

int CoinsManager::GetStarsFromRatio(float ratio) {
  static const std::vector<float> kDefaultRatios = {0.5f, 0.75f, 0.9f};
  const std::vector<float>& ratios = HasInstance() ? Instance()->starsRatios : kDefaultRatios;
  // The ratios need to be in ascending order, as the first one above the ratio decides. With the
  // defaults, 0.6 is not below 0.5 but is below 0.75 and gives 1; exactly 0.9 is below none and
  // gives 3.
  for (size_t i = 0; i < ratios.size(); ++i)
    if (ratio < ratios[i]) return static_cast<int>(i);
  return 3;
}

int CoinsManager::GetBaseLevelCompletedReward(int /*level*/) const {
  // With the default fields, absolute level index 7 pays 10 + 7 * 1 = 17.
  return baseReward + Levels::AbsoluteLevelIndex() * addRewardPerLevel;
}

int CoinsManager::GetDoubleLevelCompletedReward(int level) const {
  // The factor is scene data and not a fixed 2: with the default of 3, a base reward of 17 becomes
  // 51.
  return rewardMultiplier * GetBaseLevelCompletedReward(level);
}

int CoinsManager::GetBonusBaseLevelCompletedReward() const {
  // The default growth per level is 0, which makes this a flat 200 until the scene data sets
  // another value.
  return baseBonusLevelReward + Levels::AbsoluteLevelIndex() * addBonusLevelRewardPerLevel;
}

int CoinsManager::GetDoubleBonusLevelCompletedReward() const {
  return bonusRewardMultiplier * GetBonusBaseLevelCompletedReward();
}

int CoinsManager::GetChallengeBaseLevelCompletedReward() const {
  return baseChallengeLevelReward + Levels::AbsoluteLevelIndex() * addChallengeLevelRewardPerLevel;
}

int CoinsManager::GetDoubleChallengeLevelCompletedReward() const {
  return challengeRewardMultiplier * GetChallengeBaseLevelCompletedReward();
}

std::vector<int> CoinsManager::GetDiamondsInsteadOfPodiums() {
  std::vector<int> range;
  for (int v = 10; v < 10 + 9; ++v) range.push_back(v);
  return range;
}

std::vector<int> CoinsManager::GetCoinsInsteadOfPodiums() { return GetDiamondsInsteadOfPodiums(); }

const std::vector<int>& CoinsManager::PRICES(ItemType type) {
  // The lists are static because a reference to them is returned and must outlive the call.
  static const std::vector<int> colors = {0, 100, 100, 200, 200, 300, 300, 400, 500};
  static const std::vector<int> hats = {0, 100, 100, 200, 200, 300, 300, 400, 500};
  static const std::vector<int> none;
  switch (type) {
    case ItemType::Colors:
      return colors;
    case ItemType::Hats:
      return hats;
    case ItemType::Glasses:
      break;
  }
  // Glasses have no prices, so they get the empty list; callers must check its size before
  // indexing.
  return none;
}

}  // namespace hc
