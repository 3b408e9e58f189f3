#include "audio/bgm.h"

#include <algorithm>

#include "audio/game_audio.h"
#include "platform/core/engine.h"

namespace hc {

void Bgm::Awake() {
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (AudioSource* source = audioSource.Get()) {
    if (!source->outputAudioMixerGroup) source->outputAudioMixerGroup = audioMixerGroup;
    source->loop = true;
  }
}

// --- class-level calls -----------------------------------------------------------------------

void Bgm::Play(std::shared_ptr<const AudioClip> clip) {
  if (Bgm* bgm = Instance()) bgm->play(std::move(clip));
}

void Bgm::Pause() {
  if (Bgm* bgm = Instance()) bgm->pause();
}

void Bgm::Stop() {
  if (Bgm* bgm = Instance()) bgm->stop();
}

void Bgm::Resume() {
  if (Bgm* bgm = Instance())
    if (AudioSource* source = bgm->audioSource.Get()) source->UnPause();
}

void Bgm::Restart() {
  Bgm* bgm = Instance();
  AudioSource* source = bgm ? bgm->audioSource.Get() : nullptr;
  if (!source) return;
  source->Stop();
  bgm->play(source->clip);
}

void Bgm::SetVolume(float volume, float seconds) {
  if (Bgm* bgm = Instance()) bgm->StartRoutine(bgm->fadeTo(volume, seconds, nullptr));
}

void Bgm::ForView(std::shared_ptr<const AudioClip> clip, bool homeView) {
  Bgm* bgm = Instance();
  if (!bgm) return;
  bgm->_viewClip = std::move(clip);
  bgm->_homeView = homeView;
  bgm->applyView();
}

void Bgm::ReapplyView() {
  if (HasInstance()) Instance()->applyView();
}

void Bgm::applyView() {
  if (!_homeView && !SoundSettings::MusicInPlay()) {
    pause();
    return;
  }
  if (!_viewClip) return;
  AudioSource* source = audioSource.Get();
  const bool alreadyPlaying = source && source->isPlaying() && source->clip == _viewClip && !_fadingOut;
  play(_viewClip);
  // The music carried on from a won level, where it was ducked: back to full with the new view.
  if (alreadyPlaying && source->volume < 1.0f && !_fadeCo.IsRunning()) SetVolume(1.0f, fadeTime);
}

bool Bgm::hasClip() {
  Bgm* bgm = Instance();
  return bgm && bgm->audioSource && bgm->audioSource->clip;
}

// --- instance operations ---------------------------------------------------------------------

void Bgm::play(std::shared_ptr<const AudioClip> clip) {
  AudioSource* source = audioSource.Get();
  if (!source) return;
  if (source->isPlaying() && source->clip == clip) {
    // The same music still sounds while a pause or stop fades it out: asking for it again
    // cancels that fade and brings the volume back, without starting the clip over. Left alone,
    // the fade would silence the music the caller has just asked for.
    if (!_fadingOut && !_stopCo.IsRunning()) return;
    _stopCo.Stop();
    _fadeCo.Stop();
    _fadingOut = false;
    _fadeCo = StartRoutine(fadeTo(1, fadeTime, nullptr));
    return;
  }
  // Silent before it starts, so not one block plays at the old volume.
  source->volume = 0;
  source->clip = std::move(clip);
  source->Play();
  // A stop that is still fading out would stop this new music when it ends.
  _stopCo.Stop();
  _fadeCo.Stop();
  _fadingOut = false;
  _fadeCo = StartRoutine(fadeTo(1, fadeTime, nullptr));
}

void Bgm::pause() {
  _fadeCo.Stop();
  Ref<AudioSource> source = audioSource;
  _fadingOut = true;
  _fadeCo = StartRoutine(fadeTo(0, fadeTime, [this, source] {
    _fadingOut = false;
    if (source) source->Pause();
  }));
}

void Bgm::stop() {
  Ref<AudioSource> source = audioSource;
  _stopCo.Stop();
  _stopCo = StartRoutine(fadeTo(0, fadeTime, [source] {
    if (source) source->Stop();
  }));
}

Routine Bgm::fadeTo(float to, float seconds, std::function<void()> onEnd) {
  Ref<AudioSource> source = audioSource;
  if (seconds > 0 && source) {
    const float from = source->volume;
    float elapsed = 0;
    for (;;) {
      co_await NextFrame();
      elapsed += Time::deltaTime();
      if (elapsed >= seconds || !source) break;
      source->volume = from + (to - from) * std::clamp(elapsed / seconds, 0.0f, 1.0f);
    }
  }
  if (source) source->volume = to;
  // The handle of this fade reads as finished from here on, which is all the clearing it needs:
  // a fade that ends never clears the record of another one.
  if (onEnd) onEnd();
}

}  // namespace hc
