#pragma once
// The panel a won level opens: it shows the level's reward, offers to raise it by a rewarded
// video (the double claim), pays the coins and moves on to the next level. All its work starts
// when the panel is shown and ends when the controller reloads the scene.
//
// Paying: whatever the order of the automatic grant, a double claim and the continue button,
// and however late the claim's ad answers, the level pays exactly the base reward, or exactly the
// double total after a successful claim, once. Each grant pays what is pending at that moment,
// and a successful claim sets the pending amount to the double total less what was already paid.
// Once continue is tapped no claim starts; a claim already running holds the move on until its
// ad answers. Every payment stores the coins together with the record that this level is paid
// (CoinsManager::PayLevelReward), so a kill keeps both or neither. Coins still pending when the
// panel goes away (the game closed over it) are stored without the coins event, and the progress
// moves on once in every case.
//
// The reward card keeps showing what the level pays: the base amount, then the double total for
// the moment between a successful claim and the move on.

#include <cstdint>
#include <functional>
#include <vector>

#include "levels/daily_puzzle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Button;
class CoinsAnimation;
class CoinsText;
class Image;
class UISwitcher;

class PanelLevelCompleted : public Component {
 public:
  // --- scene data
  Ref<UISwitcher> switcher;  // view 0 is the result view; -1 hides all
  Ref<GameObject> thankYouForPlaying;
  Ref<CoinsText> textYouGot;  // the reward; its parent is the reward group
  Ref<Button> buttonDouble;
  Ref<Button> buttonContinue;
  // The fly-over played on every grant, from the reward to the coin counter; optional.
  Ref<CoinsAnimation> coinsAnimation;
  // The three stars over the title, left to right: the win's stars light up one after another.
  std::vector<Ref<Image>> stars;

  // --- operations
  void OnContinue();
  void OnDouble();
  static int GetBaseReward();
  static int GetDoubleReward();
  void REWARDED_VIDEO_SHOW();
  void ON_REWARDER_SUCCESS();
  void ON_REWARDER_FAILED();
  void MoveToNextLevel();
  void ReloadThisLevel();

  // --- state, for tests and the autoplay
  int32_t coinsToGive() const { return _coinsToGive; }
  int32_t coinsGiven() const { return _coinsGiven; }
  bool isClaimRunning() const { return _claimRunning; }
  bool didChangeLevel() const { return _didChangeLevel; }

  // --- lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ShowButtonsCo(float t);
  Routine LightStarsCo(int earned);
  Routine WaitAndGiveCoins(float delay);
  Routine GatherAndMoveOn(float time);
  Routine LandAndMoveOn();
  Routine ScaleCo(Ref<GameObject> target, float from, float to, float t);
  // Shows an amount on the reward card with a short pop.
  void ShowReward(int32_t amount);
  Routine FadeCheerCo();
  // Stores a payment with the record of what it paid for.
  void Pay(int32_t amount);
  // Pays what is pending, plays the fly-over, and answers how much was paid.
  int32_t GrantPending();

  // A win of the daily puzzle (of that date): its own reward, no level moved.
  bool _daily = false;
  DailyDate _dailyDate;
  int32_t _coinsToGive = 0;
  int32_t _levelIndex = 0;
  bool _didClaim = false;
  bool _didChangeLevel = false;
  int32_t _initialCoinsGiven = 0;
  int32_t _coinsGiven = 0;     // paid by this panel since it opened
  bool _continued = false;     // continue was tapped (or a claim succeeded): no claim starts now
  bool _claimRunning = false;  // a claim's ad is showing and has not answered
};

}  // namespace hc
