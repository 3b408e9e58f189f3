#include "board/focus_pause.h"

#include "audio/bgm.h"
#include "frame/game_events.h"
#include "platform/audio/audio_source.h"
#include "platform/core/app_focus.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace hc {

void FocusPause::Awake() { AppFocus::onFocusChanged().AddListener(this, &FocusPause::OnFocusChanged); }

void FocusPause::OnDestroy() { AppFocus::onFocusChanged().RemoveListener(this, &FocusPause::OnFocusChanged); }

void FocusPause::OnFocusChanged(bool focused) {
  if (!focused) {
    if (_paused) return;
    _paused = true;
    _timeScaleBefore = Time::timeScale();
    Time::SetTimeScale(0.0f);
    // The source itself, not the music player's fade: a fade runs on game time, which has just
    // stopped.
    AudioSource* music = Bgm::HasInstance() ? Bgm::Instance()->audioSource.Get() : nullptr;
    _musicWasPlaying = music && music->isPlaying();
    if (_musicWasPlaying) music->Pause();
    Prefs::Flush();
    Log::Debug("FocusPause: focus lost, the game waits");
    // A level being played is found paused when the player comes back, not running on.
    if (GameEvents::HasInstance()) GameEvents::Instance()->onPauseRequested.Invoke();
    return;
  }
  if (!_paused) return;
  _paused = false;
  // Whatever else stopped time while the player was away keeps its say: only our own stop is
  // taken back.
  if (Time::timeScale() == 0.0f) Time::SetTimeScale(_timeScaleBefore);
  if (_musicWasPlaying) Bgm::Resume();
  _musicWasPlaying = false;
  Log::Debug("FocusPause: focus back, the game goes on");
}

FocusPause* StartFocusPause() {
  GameObject* go = GameObject::Create("FocusPause");
  DontDestroyOnLoad(go);
  return go->AddComponent<FocusPause>();
}

}  // namespace hc
