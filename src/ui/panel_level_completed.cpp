#include "ui/panel_level_completed.h"

#include <algorithm>

#include "audio/sfx.h"
#include "board/game.h"
#include "frame/game_events.h"
#include "levels/coins_manager.h"
#include "levels/daily_puzzle.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "levels/settings.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/required_link.h"
#include "platform/core/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_switcher.h"
#include "services/ad_manager.h"
#include "ui/coins_animation.h"
#include "ui/coins_text.h"

namespace hc {

namespace {

// Longest the move on waits for coins still in the air after the gathering step.
constexpr float kLandingWaitLimit = 2.5f;
// The reward card's pop when it shows a new amount: from this scale back to 1.
constexpr float kPopScale = 1.25f;
constexpr float kPopTime = 0.25f;
// The stars: an unearned one stays a pale shape; earned ones light up in turn, each with a pop
// and a chime a little higher than the one before.
constexpr glm::vec4 kStarLit{1.0f, 0.80f, 0.22f, 1.0f};
constexpr glm::vec4 kStarUnlit{0.80f, 0.78f, 0.88f, 0.85f};
constexpr float kFirstStarAfter = 0.35f;
constexpr float kStarInterval = 0.3f;

void SetActive(const Ref<Button>& button, bool on) {
  if (Button* b = button.Get()) b->gameObject()->SetActive(on);
}

void SetInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.Get()) b->interactable = on;
}

}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void PanelLevelCompleted::Awake() {
  if (Button* b = Required(buttonContinue, *this, "buttonContinue"))
    b->onClick.AddListener(this, &PanelLevelCompleted::OnContinue);
  if (Button* b = Required(buttonDouble, *this, "buttonDouble"))
    b->onClick.AddListener(this, &PanelLevelCompleted::OnDouble);
}

void PanelLevelCompleted::OnEnable() {
  _didClaim = false;
  _didChangeLevel = false;
  _continued = false;
  _claimRunning = false;
  _coinsGiven = 0;
  _levelIndex = Levels::LevelIndex();
  _daily = DailyPuzzle::IsPlaying();
  if (_daily) _dailyDate = DailyPuzzle::PlayingDate();
  if (UISwitcher* s = Required(switcher, *this, "switcher")) s->SetView(0, true);
  // The daily puzzle pays its own reward, once per date: a second win of the day pays nothing.
  _coinsToGive = _initialCoinsGiven = _daily ? DailyPuzzle::PendingReward(_dailyDate) : GetBaseReward();
  // A negative reward from the remote table is replaced by 10 coins; the label shows what is paid.
  if (_coinsToGive < 0) _coinsToGive = 10;
  if (CoinsText* reward = Required(textYouGot, *this, "textYouGot")) {
    reward->SetValue(_coinsToGive);
    reward->transform()->SetLocalScale(glm::vec3(1.0f));
    if (Transform* group = reward->transform()->parent()) group->gameObject()->SetActive(true);
  }
  SetActive(buttonDouble, false);
  SetActive(buttonContinue, false);
  SetInteractable(buttonDouble, true);
  SetInteractable(buttonContinue, true);
  StartRoutine(ShowButtonsCo(1.0f));
  StartRoutine(LightStarsCo(Levels::LastWinStars()));
  if (GameObject* thanks = thankYouForPlaying.Get()) thanks->SetActive(false);
  if (_coinsToGive != 0) StartRoutine(WaitAndGiveCoins(2.0f));
  StartRoutine(FadeCheerCo());
}

void PanelLevelCompleted::OnDisable() {
  // The catch-all for a panel that goes away without its buttons (the game closed over it): no
  // pending coin is lost and the progress moves on once. The coins first: stored with the record
  // that this level is paid, a kill between the two writes still moves past the level at the
  // next start.
  if (_coinsToGive > 0) {
    Pay(_coinsToGive);
    _coinsGiven += _coinsToGive;
    _coinsToGive = 0;
  }
  if (_daily) {
    // The daily puzzle moves no level: play goes back to the level set.
    if (!_didChangeLevel) DailyPuzzle::Stop();
    _didChangeLevel = true;
    return;
  }
  // When the game moved on by itself (the autoplay, the development key) the level is already
  // the next one and stays so.
  if (!_didChangeLevel && Levels::LevelIndex() == _levelIndex) {
    if (Levels::HasInstance()) Levels::Instance()->AdvanceLevel();
    _didChangeLevel = true;
  }
}

// --- rewards ---------------------------------------------------------------------------------

int PanelLevelCompleted::GetBaseReward() { return RemoteConfig::GetInt(RemoteConfig::k_reward_level_completed); }

int PanelLevelCompleted::GetDoubleReward() {
  return RemoteConfig::GetInt(RemoteConfig::k_double_reward_level_completed);
}

int32_t PanelLevelCompleted::GrantPending() {
  if (_coinsToGive <= 0) return 0;
  const int32_t amount = _coinsToGive;
  _coinsToGive = 0;
  if (_daily) {
    Pay(amount);
    if (GameEvents::HasInstance()) GameEvents::Instance()->onCoinsChanged(CoinsManager::Coins());
  } else if (CoinsManager* coins = CoinsManager::Instance()) {
    coins->PayLevelReward(_levelIndex, amount);
  } else {
    CoinsManager::PayLevelRewardDirect(_levelIndex, amount);
  }
  _coinsGiven += amount;
  // The counter showed the new balance with the coins event, in this same frame; the fly-over
  // holds the amount back from it and counts it in as the coins land.
  if (CoinsAnimation* fly = coinsAnimation.Get()) {
    fly->gameObject()->SetActive(true);
    fly->Play(amount, nullptr);
  }
  return amount;
}

void PanelLevelCompleted::Pay(int32_t amount) {
  // Stored with the record of what was paid, in one write: a level index, or the daily's date.
  if (_daily)
    DailyPuzzle::PayWin(_dailyDate, amount);
  else
    CoinsManager::PayLevelRewardDirect(_levelIndex, amount);
}

Routine PanelLevelCompleted::ShowButtonsCo(float t) {
  co_await Wait(t);
  // The daily reward is not doubled: its streak is what raises it.
  SetActive(buttonDouble, !_daily);
  co_await Wait(t);
  SetActive(buttonContinue, true);
}

Routine PanelLevelCompleted::WaitAndGiveCoins(float delay) {
  co_await WaitRealtime(delay);
  Ref<GameObject> reward;
  if (CoinsText* text = textYouGot.Get()) reward = Ref<GameObject>(text->gameObject());
  co_await ScaleCo(reward, 1.0f, 1.2f, 0.25f);
  if (GrantPending() > 0) Sfx::Play(Sfx::SfxID::CoinsAdd);
  // The amount stays on the card: the player sees what the level paid until it moves on.
  StartRoutine(ScaleCo(reward, 1.2f, 1.0f, 0.125f));
}

void PanelLevelCompleted::ShowReward(int32_t amount) {
  CoinsText* text = textYouGot.Get();
  if (!text) return;
  text->SetValue(amount);
  StartRoutine(ScaleCo(Ref<GameObject>(text->gameObject()), kPopScale, 1.0f, kPopTime));
}

Routine PanelLevelCompleted::LightStarsCo(int earned) {
  for (const Ref<Image>& star : stars)
    if (Image* image = star.Get()) image->color = kStarUnlit;
  co_await Wait(kFirstStarAfter);
  for (int i = 0; i < earned && i < static_cast<int>(stars.size()); ++i) {
    Image* image = stars[static_cast<size_t>(i)].Get();
    if (!image) continue;
    image->color = kStarLit;
    StartRoutine(ScaleCo(Ref<GameObject>(image->gameObject()), 1.4f, 1.0f, 0.2f));
    Sfx::PlayWithPitch(Sfx::SfxID::PowerUpPickUp, 1.0f + 0.12f * static_cast<float>(i));
    co_await Wait(kStarInterval);
  }
}

Routine PanelLevelCompleted::ScaleCo(Ref<GameObject> target, float from, float to, float t) {
  // Kept still, the pop still takes its time: what follows it keeps its pace.
  if (ReducedMotion()) from = to = 1.0f;
  co_await Tween(t, Clock::Game, Ease::Linear, [&](float k) {
    if (!target) return false;
    target->transform()->SetLocalScale(glm::vec3(from + (to - from) * k));
    return true;
  });
  if (target) target->transform()->SetLocalScale(glm::vec3(to));
}

Routine PanelLevelCompleted::FadeCheerCo() {
  Sfx* sfx = Sfx::HasInstance() ? Sfx::Instance() : nullptr;
  if (!sfx) co_return;
  std::vector<Ref<AudioSource>> sources;
  for (AudioSource* s : sfx->findAllActiveObjects(Sfx::SfxID::MobWin)) sources.emplace_back(s);
  if (sources.empty()) co_return;
  const float from = sources.front()->volume;
  constexpr float kFade = 0.5f;
  co_await Tween(kFade, Clock::Game, Ease::Linear, [&](float k) {
    const float v = from + (0.0f - from) * k;
    for (auto& s : sources)
      if (s) s->volume = v;
  });
  for (auto& s : sources)
    if (s) s->volume = 0.0f;
}

// --- the double claim ------------------------------------------------------------------------

void PanelLevelCompleted::OnDouble() {
  // After continue the level is on its way: an ad watched now could pay nothing.
  if (_continued || _claimRunning || _didChangeLevel) return;
  SetActive(buttonDouble, false);
  REWARDED_VIDEO_SHOW();
}

void PanelLevelCompleted::REWARDED_VIDEO_SHOW() {
  SetInteractable(buttonContinue, false);
  // Set before asking: an ad granted at once answers inside the call.
  _claimRunning = true;
  AdManager* ads = AdManager::Instance();
  Ref<PanelLevelCompleted> self(this);
  if (!ads) {
    ON_REWARDER_FAILED();
    return;
  }
  ads->ShowRewardedAd(
      [self] {
        if (self) self->ON_REWARDER_SUCCESS();
      },
      [self] {
        if (self) self->ON_REWARDER_FAILED();
      },
      AdManager::RV_DOUBLE_COINS, Levels::LevelIndex() + 1);
}

void PanelLevelCompleted::ON_REWARDER_SUCCESS() {
  if (!_claimRunning) return;  // one answer per claim
  _claimRunning = false;
  _didClaim = true;
  // The claim raises the total to the double reward, counting what was already paid.
  _coinsToGive = std::max(0, GetDoubleReward() - _coinsGiven);
  ShowReward(_coinsGiven + _coinsToGive);
  SetInteractable(buttonContinue, true);
  OnContinue();
}

void PanelLevelCompleted::ON_REWARDER_FAILED() {
  if (!_claimRunning) return;
  _claimRunning = false;
  SetInteractable(buttonContinue, true);
}

// --- moving on -------------------------------------------------------------------------------

void PanelLevelCompleted::OnContinue() {
  // A claim's ad is showing: its answer moves on (or gives continue back).
  if (_didChangeLevel || _continued || _claimRunning) return;
  _continued = true;
  SetInteractable(buttonContinue, false);
  SetInteractable(buttonDouble, false);
  const CoinsAnimation* fly = coinsAnimation.Get();
  if (_coinsToGive > 0)
    StartRoutine(GatherAndMoveOn(0.5f));
  else if (fly && fly->inFlight() > 0)
    StartRoutine(LandAndMoveOn());
  else
    MoveToNextLevel();
}

Routine PanelLevelCompleted::LandAndMoveOn() {
  // Coins are still in the air: let them land on the counter first.
  for (float waited = 0; waited < kLandingWaitLimit; waited += Time::deltaTime()) {
    const CoinsAnimation* fly = coinsAnimation.Get();
    if (!fly || fly->inFlight() <= 0) break;
    co_await NextFrame();
  }
  while (_claimRunning) co_await NextFrame();
  MoveToNextLevel();
}

Routine PanelLevelCompleted::GatherAndMoveOn(float time) {
  SetInteractable(buttonContinue, false);
  SetInteractable(buttonDouble, false);
  const float gathering = time * 0.25f * 3.0f;
  co_await Wait(gathering);
  if (GrantPending() > 0) Sfx::Play(Sfx::SfxID::CoinsAdd);
  co_await Wait(gathering);
  co_await LandAndMoveOn();
}

void PanelLevelCompleted::MoveToNextLevel() {
  if (_didChangeLevel) return;
  if (UISwitcher* s = switcher.Get()) s->SetView(-1, true);
  // Set before the game is called, so an OnDisable that follows does not advance the level again.
  _didChangeLevel = true;
  if (Game* game = Game::Instance()) game->MoveToNextLevel();
}

void PanelLevelCompleted::ReloadThisLevel() {
  if (_didChangeLevel) return;
  if (UISwitcher* s = switcher.Get()) s->SetView(-1, true);
  // Sharing the flag with MoveToNextLevel keeps OnDisable from advancing the progress when the
  // level is to be replayed. Coins still pending are paid there all the same.
  _didChangeLevel = true;
  if (Game* game = Game::Instance()) game->ReloadThisLevel();
}

}  // namespace hc
