#pragma once
// Small components that play sound effects from scene data: SfxPlay (an id when enabled, or on
// request), AnimationEventSound (an id's first clip on the object's own source, for animation
// events) and MinimizeSfxSoundWhenOn (lowers the effects while its object is enabled).

#include "audio/sfx.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"

namespace hc {

class SfxPlay : public Component {
 public:
  bool playOnEnable = true;
  Sfx::SfxID iD = Sfx::SfxID::Button;

  void OnEnable() override;
  // Plays any id (for animation events and buttons).
  void play(Sfx::SfxID id);
};

class AnimationEventSound : public Component {
 public:
  // Plays the first clip of the id's first record on this object's source.
  void play(Sfx::SfxID id);
  void Stop();

  void Awake() override;

 private:
  Ref<AudioSource> _audioSrc;
};

class MinimizeSfxSoundWhenOn : public Component {
 public:
  float attenuation = -15.0f;  // decibels on the effects while enabled and sound is on

  void OnEnable() override;
  void OnDisable() override;

 private:
  static void SetEffects(float decibelsWhenSoundOn);
};

}  // namespace hc
