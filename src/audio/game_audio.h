#pragma once
// What the game's sound players share: the game mixer, the synthesised clips, the seam to the
// settings record, and the stored templates of the two players.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"

namespace hc {

// The game's mixer, made on first use and kept for the program: group "Sfx" with the parameter
// "SfxAttenuation" and group "Music" with "MusicAttenuation", both under the master.
class GameMixer {
 public:
  static constexpr const char* SFX_PARAMETER = "SfxAttenuation";
  static constexpr const char* MUSIC_PARAMETER = "MusicAttenuation";
  static constexpr float ON_DECIBELS = 0.0f;
  static constexpr float OFF_DECIBELS = -100.0f;

  static const std::shared_ptr<AudioMixer>& Mixer();
  static const std::shared_ptr<AudioMixerGroup>& SfxGroup();
  static const std::shared_ptr<AudioMixerGroup>& MusicGroup();
};

// The synthesised clips by recipe name, each made later (see AudioClip) and shared by every
// player for the life of the program: the effects are deferred clips, the music progressive.
class GameSounds {
 public:
  // Null (logged) for a name without a recipe.
  static std::shared_ptr<const AudioClip> Clip(std::string_view recipe);
  // The background music loop.
  static std::shared_ptr<const AudioClip> Music();
  // Queues every clip to be made in later frames, a slice per frame (AudioClip::RenderPending),
  // so none is made whole in the frame it first plays.
  static void WarmAll();
};

// Where the sound side reads the settings record's sound switch; RegisterAudioTemplates points it
// at the record. Unset (tests that build their own players), the switch reads on.
struct SoundSettings {
  static inline std::function<bool()> soundOn;
  static bool SoundOn() { return !soundOn || soundOn(); }
  // The music-in-play switch; unset, it reads on (its default).
  static inline std::function<bool()> musicInPlay;
  static bool MusicInPlay() { return !musicInPlay || musicInPlay(); }
};

// Registers the stored templates "Sfx" and "Bgm" and points the settings record's audio hooks at
// the players. Called once at start-up, beside the other template registrations.
void RegisterAudioTemplates();

}  // namespace hc
