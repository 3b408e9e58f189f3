/*
 * Drives one voice of the shared mixer from a component's public fields. Waking registers the
 * source and takes a voice, syncing pushes the fields to it, and destruction gives it back.
 * Without a system there is no voice, so each control checks that pointer before it touches the
 * mixer.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_system.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::Awake() {
  _system = AudioSystem::Get();
  if (!_system) return;
  _system->Register(this);
  _voice = _system->mixer().Acquire();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { ReleaseVoice(); }

// Runs from OnDestroy and again from the destructor; Detach clears _system, so the second run
// returns before releasing the voice twice.
void AudioSource::ReleaseVoice() {
  if (!_system) return;
  _system->mixer().Release(_voice);
  _system->Unregister(this);
  Detach();
}

void AudioSource::Detach() {
  _system = nullptr;
  _voice = VoiceMixer::kNoVoice;
  _sentGroup = nullptr;
}

void AudioSource::SyncVoice() {
  if (!_system) return;
  VoiceMixer& mixer = _system->mixer();
  mixer.SetClip(_voice, clip);  // a new clip stops the voice; the same one changes nothing
  mixer.SetVolume(_voice, volume);
  mixer.SetPitch(_voice, pitch);
  mixer.SetLoop(_voice, loop);
  // _sentGroup serves only for comparing addresses; it owns nothing and is never dereferenced.
  if (outputAudioMixerGroup.get() != _sentGroup) {
    _sentGroup = outputAudioMixerGroup.get();
    mixer.SetOutputGroup(_voice, outputAudioMixerGroup);
  }
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning(Format("AudioSource on {0}: can not play a disabled audio source", name()));
    return;
  }
  if (!_system) return;
  // The voice must hold the current clip and settings before it starts, as the next frame sync
  // comes too late.
  SyncVoice();
  _system->mixer().Play(_voice);
}

void AudioSource::Pause() {
  if (_system) _system->mixer().Pause(_voice);
}

void AudioSource::UnPause() {
  if (_system) _system->mixer().UnPause(_voice);
}

void AudioSource::Stop() {
  if (_system) _system->mixer().Stop(_voice);
}

bool AudioSource::isPlaying() const {
  if (!_system) return false;
  // A clip assigned since the last sync has not started, whatever the voice still plays.
  return clip == _system->mixer().clip(_voice) && _system->mixer().isPlaying(_voice);
}

float AudioSource::time() const {
  if (!_system || clip != _system->mixer().clip(_voice)) return 0;
  return _system->mixer().time(_voice);
}

void AudioSource::SetTime(float seconds) {
  if (!_system) return;
  SyncVoice();
  _system->mixer().SetTime(_voice, seconds);
}

}  // namespace hc
