#pragma once
// Bgm: the background music on one audio source, with volume fades when it starts, pauses, stops
// or is ducked. The game controller plays the music on the home screen and, unless the player
// switched music in play off, during play too; it ducks the music when a level is won.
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
  // The music of a view: the home view always plays `clip`; the other views play it too while
  // the music-in-play switch is on (SoundSettings::MusicInPlay) and pause it while it is off.
  // A new view also brings back a volume a won level had ducked.
  static void ForView(std::shared_ptr<const AudioClip> clip, bool homeView);
  // Applies the music-in-play switch again to the view last shown (after the switch flipped).
  static void ReapplyView();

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
  void applyView();

  std::shared_ptr<const AudioClip> _viewClip;  // the music of the view last shown
  bool _homeView = false;                      // that view is the home view
  RoutineHandle _fadeCo;                       // the running fade of play or pause
  RoutineHandle _stopCo;                       // the running fade of stop
  bool _fadingOut = false;                     // the recorded fade is a pause's fade-out
};

}  // namespace hc
