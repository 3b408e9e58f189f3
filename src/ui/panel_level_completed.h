#pragma once
// The panel a won level opens: it shows the level's reward, offers to raise it by a rewarded
// video (the double claim), pays the coins and moves on to the next level. All its work starts
// when the panel is shown and ends when the controller reloads the scene.
//
// Paying: whatever the order of the automatic grant, a double claim and the continue button,
// the level pays exactly the base reward, or exactly the double total after a successful claim,
// once. Each grant pays what is pending at that moment, and a successful claim sets the pending
// amount to the double total less what was already paid. Coins still pending when the panel
// goes away (the game closed over it) are stored without the coins event, and the progress
// moves on once in every case.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

class Button;
class CoinsAnimation;
class CoinsText;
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
  bool didChangeLevel() const { return _didChangeLevel; }

  // --- lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine ShowButtonsCo(float t);
  Routine WaitAndGiveCoins(float delay);
  Routine GatherAndMoveOn(float time);
  Routine LandAndMoveOn();
  Routine ScaleCo(Ref<GameObject> target, float from, float to, float t);
  Routine FadeCheerCo();
  // Pays what is pending, plays the fly-over, and answers how much was paid.
  int32_t GrantPending();

  int32_t _coinsToGive = 0;
  int32_t _levelIndex = 0;
  bool _didClaim = false;
  bool _didChangeLevel = false;
  int32_t _initialCoinsGiven = 0;
  int32_t _coinsGiven = 0;  // paid by this panel since it opened
  float _coinsLandBy = 0;  // game time by which the coins of the last fly-over have landed
};

}  // namespace hc
