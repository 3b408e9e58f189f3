/*
 * Lets scene objects trigger effects and turn their level down. SfxPlay goes through the player's
 * pool, while AnimationEventSound only borrows a clip from the player's records for its own
 * source. MinimizeSfxSoundWhenOn writes the mixer parameter instead.
 */
#include "audio/sfx_play.h"

#include "audio/game_audio.h"

namespace hc {

void SfxPlay::OnEnable() {
  if (playOnEnable) Sfx::Play(iD);
}

void SfxPlay::play(Sfx::SfxID id) { Sfx::Play(id); }

void AnimationEventSound::Awake() { _audioSrc = GetComponent<AudioSource>(); }

void AnimationEventSound::play(Sfx::SfxID id) {
  AudioSource* source = _audioSrc.Get();
  Sfx* sfx = Sfx::Instance();
  if (!source || !sfx) return;
  const Sfx::SfxSound* sound = sfx->FindSfxSound(id);
  if (!sound || sound->clips.empty()) return;
  // The record's volume, pitch range and threshold don't apply here; the source keeps its own
  // settings.
  source->clip = sound->clips.front();
  source->Play();
}

void AnimationEventSound::Stop() {
  if (AudioSource* source = _audioSrc.Get()) source->Stop();
}

void MinimizeSfxSoundWhenOn::OnEnable() { SetEffects(attenuation); }

void MinimizeSfxSoundWhenOn::OnDisable() {
  // Teardown must not make a new player just to put the level back.
  if (Sfx::HasInstance()) SetEffects(GameMixer::ON_DECIBELS);
}

void MinimizeSfxSoundWhenOn::SetEffects(float decibelsWhenSoundOn) {
  Sfx* sfx = Sfx::Instance();
  if (!sfx || !sfx->audioMixerGroup) return;
  // With sound off both callers write -100 dB, so putting the level back never unmutes.
  if (auto mixer = sfx->audioMixerGroup->audioMixer())
    mixer->SetFloat(GameMixer::SFX_PARAMETER, SoundSettings::SoundOn() ? decibelsWhenSoundOn : GameMixer::OFF_DECIBELS);
}

}  // namespace hc
