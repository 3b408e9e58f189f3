#pragma once
// Bgm: the background music on one audio source, with volume fades when it starts, pauses, stops
// or is ducked. The game controller plays the music on the home screen, pauses it during play and
// ducks it when a level is won.
//
// Mute lives on the mixer: the source outputs to a group whose mixer carries "MusicAttenuation",
// which the settings switch drives. The fades below work on the source's own volume (0..1), in
// game time, so they stand still while the game is paused by a time scale of 0.

#include <functional>
#include <memory>

#include "frame/singleton_component.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"

namespace hc {

class Bgm : public SingletonComponent<Bgm> {
 public:
  static constexpr const char* TYPE_NAME = "Bgm";

  std::shared_ptr<AudioMixerGroup> audioMixerGroup;
  Ref<AudioSource> audioSource;
  float fadeTime = 1.0f;  // seconds, for the fades of play, pause and stop

  // ---- class-level calls (each works on the singleton instance)
  static void Play(std::shared_ptr<const AudioClip> clip);
  static void Pause();
  static void Stop();
  // Continues a paused source where it was paused; the volume stays as it is.
  static void Resume();
  // Starts the held clip again from its beginning, with a fade-in.
  static void Restart();
  // Fades the source's volume to volume over seconds, beside the fades of play and pause.
  static void SetVolume(float volume, float seconds);
  static bool hasClip();

  // ---- instance operations
  // Starts clip from its beginning with a fade-in, unless that clip is already playing.
  void play(std::shared_ptr<const AudioClip> clip);
  // Fades out, then pauses.
  void pause();
  // Fades out, then stops.
  void stop();
  // Fades the volume from where it is to `to` over seconds of game time (at once for 0 or
  // less), then calls onEnd when given.
  Routine fadeTo(float to, float seconds, std::function<void()> onEnd);

  // Whether a fade of play or pause is running.
  bool isFading() const { return _fadeCo.IsRunning(); }

  void Awake() override;

 private:
  RoutineHandle _fadeCo;    // the running fade of play or pause
  RoutineHandle _stopCo;    // the running fade of stop
  bool _fadingOut = false;  // the recorded fade is a pause's fade-out
};

}  // namespace hc
