#pragma once
// The wallet: coins and diamonds kept in the preferences store, every change announced on the
// event hub (except the "Direct" writes), and the price and reward rules of the shop and the
// result panels.

#include <vector>

#include "frame/item_type.h"
#include "frame/singleton_component.h"

namespace hc {

class CoinsManager : public SingletonComponent<CoinsManager> {
 public:
  static constexpr const char* TYPE_NAME = "CoinsManager";
  static constexpr const char* COINS_KEY = "_coins";
  static constexpr const char* DIAMONDS_KEY = "_diamonds";
  static constexpr const char* MYSTERY_BOX_LEVEL_KEY = "_mysteryBoxLevel";
  // Coins and diamonds saturate here (and at 0), whatever is added or stored.
  static constexpr int MAX_COINS = 1000000000;

  // ---- fields (scene data)
  int defaultCoinsCount = 1000;  // stored; nothing reads it
  int defaultDiamondsCount = 0;  // stored; nothing reads it
  int rewardCoinsForComplete = 0;
  int rewardCoinsForFailed = 0;
  int rewardWatchAdd = 0;
  int baseReward = 10;
  int addRewardPerLevel = 1;
  int baseBonusLevelReward = 200;
  int addBonusLevelRewardPerLevel = 0;
  int baseChallengeLevelReward = 5;
  int addChallengeLevelRewardPerLevel = 0;
  int rewardMultiplier = 3;
  int bonusRewardMultiplier = 2;
  int challengeRewardMultiplier = 2;
  std::vector<float> starsRatios = {0.5f, 0.75f, 0.9f};
  int REWARD_WATCH_ADD_DIAMONDS = 5;
  int REWARD_WATCH_ADD_COINS = 100;  // stored; nothing reads it

  // ---- wallet: every write is flushed; these raise no event. Reads and writes saturate at 0 and
  // MAX_COINS; a negative stored balance (only a damaged file holds one) reads as 0, with a
  // warning naming its key.
  static int Coins();
  static void SetCoins(int value);
  static int Diamonds();
  static void SetDiamonds(int value);
  static int MysteryBoxLevel();
  static void SetMysteryBoxLevel(int value);
  static void SetCoinsDirect(int value);
  static void AddCoinsDirect(int value);

  bool HasCoins(int coins) const { return Coins() >= coins; }
  bool HasDiamonds(int diamonds) const { return Diamonds() >= diamonds; }

  // ---- wallet with announcements: onCoinsChanged / onDiamondsChanged with the new total, when
  // the hub exists. Removing does not check the balance; callers ask HasCoins first.
  void AddCoins(int coins);
  void RemoveCoins(int coins);
  void AddDiamonds(int diamonds);
  void RemoveDiamonds(int diamonds);

  // ---- a won level's reward: the coins and the record that this level is paid
  // (Levels::PaidLevelIndexKey) are one stored change, a single flush, so a kill keeps both or
  // neither; the next start moves past a paid level (Levels::SettlePaidLevels) rather than
  // paying it again. PayLevelReward announces the new total like AddCoins.
  void PayLevelReward(int levelIndex, int coins);
  static void PayLevelRewardDirect(int levelIndex, int coins);

  // ---- lifecycle: coin displays refresh at every level start
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnLevelStarted(int levelIndex);

  // ---- development commands
  void ContextMenu_AddCoins() { AddCoins(1000); }
  void ContextMenu_AddDiamonds() { AddDiamonds(1000); }

  // ---- rules
  // The price of the next look by how many are already unlocked ("price_unlock_skin"), the last
  // price once the list runs out; the item type does not change it. A negative count is logged
  // as an error and answers the first price.
  int GetPriceToUnlock(ItemType itemType, int numberOfUnlockedItems) const;
  // Coins paid for an unlocked look ("coins_skin_unlocked"), clamped the same way.
  int GetCoinsForUnlockedSkin(int skinIndex) const;
  // Stars for a ratio: the index of the first starsRatios entry the ratio is below, else 3. Uses
  // the live service's ratios when there is one, else the defaults.
  static int GetStarsFromRatio(float ratio);
  // Rewards grow with the absolute level index; the level argument is not used.
  int GetBaseLevelCompletedReward(int level) const;
  int GetDoubleLevelCompletedReward(int level) const;
  int GetBonusBaseLevelCompletedReward() const;
  int GetDoubleBonusLevelCompletedReward() const;
  int GetChallengeBaseLevelCompletedReward() const;
  int GetDoubleChallengeLevelCompletedReward() const;
  static int GetDiamondsRequiredForMysteryBox() { return MysteryBoxLevel() * 3 + 12; }
  // 10 to 18.
  static std::vector<int> GetDiamondsInsteadOfPodiums();
  static std::vector<int> GetCoinsInsteadOfPodiums();

  // Price table by item type; nothing reads it (prices come from the remote defaults).
  static const std::vector<int>& PRICES(ItemType type);

 private:
  static void AnnounceCoins();
  void Subscribe();
  void Unsubscribe();
  void OnSceneLoaded(int sceneIndex);
  bool _listening = false;
  bool _watchingLoads = false;
};

}  // namespace hc
