#include "board/time_controller.h"

#include <algorithm>

#include "audio/sfx.h"
#include "board/game.h"
#include "frame/game_events.h"
#include "frame/game_pause.h"
#include "frame/texts.h"
#include "levels/levels.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/ui/graphic.h"

namespace hc {

// 65 seconds split into 1 and 5, giving "01:05".
std::string TimeController::FormatTime(int t) { return Format("{0,2:D2}:{1,2:D2}", t / 60, t % 60); }

void TimeController::updateTime(int t) {
  _warning = !_stopped && timeTotal > 0 && t < TICK_SECONDS;
  if (Text* label = text.Get()) {
    label->text = _stopped ? TrFormat<TextId::TimerStopped>(FormatTime(t)) : FormatTime(t);
    label->color = _warning ? warningColor : _labelColor;
  }
  if (Image* bar = slider.Get()) {
    bar->fillAmount = timeTotal > 0 ? std::clamp(static_cast<float>(t) / timeTotal, 0.0f, 1.0f) : 0.0f;
    bar->color = _stopped ? stoppedColor : _warning ? warningColor : _barColor;
  }
}

void TimeController::Awake() {
  if (const Text* label = text.Get()) _labelColor = label->color;
  if (const Image* bar = slider.Get()) _barColor = bar->color;
  if (GameEvents* events = GameEvents::Instance())
    events->onTutorialShown.AddListener(this, &TimeController::OnTutorialShown);
}

void TimeController::OnDestroy() {
  if (GameEvents::HasInstance())
    GameEvents::Instance()->onTutorialShown.RemoveListener(this, &TimeController::OnTutorialShown);
}

void TimeController::OnEnable() {
  if (GameEvents* events = GameEvents::Instance()) {
    events->onTimeFreezeChanged.AddListener(this, &TimeController::OnTimeFreezeChanged);
    events->onEnergyFull.AddListener(this, &TimeController::OnEnergyFull);
  }
}

void TimeController::OnDisable() {
  if (!GameEvents::HasInstance()) return;
  GameEvents* events = GameEvents::Instance();
  events->onTimeFreezeChanged.RemoveListener(this, &TimeController::OnTimeFreezeChanged);
  events->onEnergyFull.RemoveListener(this, &TimeController::OnEnergyFull);
}

void TimeController::OnEnergyFull() {
  // Full before the countdown ever ran (a maze that asks for no energy): no countdown at all.
  // Filled in play: it stops where the player saw it, and says so.
  if (timeLeft >= timeTotal) return gameObject()->SetActive(false);
  _stopped = true;
  updateTime(static_cast<int>(timeLeft));
}

void TimeController::Start() {
  Levels* levels = Levels::Instance();
  const Level* level = levels ? levels->GetLevel() : nullptr;
  timeLeft = timeTotal = level ? static_cast<float>(level->time) : 0.0f;
  updateTime(static_cast<int>(timeLeft));
  // A level without a limit has no countdown.
  if (timeTotal <= 0) gameObject()->SetActive(false);
}

void TimeController::Update() {
  // The energy may have filled before this countdown was first shown (a maze that asks for
  // none): the countdown stops all the same.
  if (!_stopped && GameEvents::HasInstance() && GameEvents::Instance()->energyIsFull) OnEnergyFull();
  Game* game = Game::HasInstance() ? Game::Instance() : nullptr;
  if (_stopped || (game && game->DidFinishGame()) || _isTimeFrozen || _isTutorialVisible || GamePause::Paused()) return;
  const int shownBefore = static_cast<int>(timeLeft);
  timeLeft -= Time::deltaTime();
  if (timeLeft <= 0) {
    timeLeft = 0;
    updateTime(0);
    if (game) game->FailGame(0, FailReason::TimeUp);
    return;
  }
  const int shown = static_cast<int>(timeLeft);
  // The last ten seconds are heard: a tick as the label turns to each of them, 00:09 to 00:00.
  if (shown != shownBefore && shown < TICK_SECONDS) Sfx::Play(Sfx::SfxID::Tick);
  updateTime(shown);
}

}  // namespace hc
