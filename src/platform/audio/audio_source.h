#pragma once
// AudioSource: a component that plays a clip on one voice of the engine's mixer. Scene data and
// game code set the public fields; they reach the voice when the source plays and at the end of
// every frame. All sources are non-positional: the game only mixes in 2D.

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/object.h"

namespace hc {

class AudioSystem;

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // playback speed, by resampling
  bool loop = false;
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // null: straight to the output
  bool playOnAwake = true;                                 // plays when enabled, if it has a clip
  float spatialBlend = 0;                                  // kept for scene data; always mixed as 2D

  ~AudioSource() override;

  // Plays the clip from its beginning (a paused source too). A disabled source does not play.
  void Play();
  void Pause();
  // Continues a paused source where it was paused.
  void UnPause();
  void Stop();
  bool isPlaying() const;
  // Playback position in seconds of the clip; setting it seeks.
  float time() const;
  void SetTime(float seconds);

  // lifecycle
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Copies the public fields to the voice; the audio system calls this each frame.
  void SyncVoice();

 private:
  friend class AudioSystem;
  void Detach();
  void ReleaseVoice();

  AudioSystem* _system = nullptr;
  VoiceMixer::VoiceId _voice = VoiceMixer::kNoVoice;
  const AudioMixerGroup* _sentGroup = nullptr;
};

}  // namespace hc
