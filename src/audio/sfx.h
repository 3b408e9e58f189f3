#pragma once
// Sfx: every short sound of the game, played by id over a fixed pool of 2D sources.
//
// Each id has a sound record (one or more clips, a volume, a pitch range, a vibration flag and a
// same-clip threshold). A play picks one of the record's clips at random and hands it to a pool
// source. The same-clip rule keeps one clip from stuttering: while a source plays a clip, a new
// play of that clip is dropped until the first one is past the threshold, and then restarts on
// that same source, so at most one source ever plays a given clip.
//
// Volume and mute live on the mixer: the sources output to a group whose mixer carries
// "SfxAttenuation" (0 dB full, -100 dB silent), which the settings switch drives.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "frame/singleton_component.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"

namespace hc {

class Sfx : public SingletonComponent<Sfx> {
 public:
  static constexpr const char* TYPE_NAME = "Sfx";

  // The sound effect ids of the whole game; the numbers are stored in scene data, keep them.
  enum class SfxID : int32_t {
    Button = 0,
    ToggleOn = 1,
    ToggleOff = 2,
    Error = 3,
    CoinsRemoved = 4,
    Coins = 5,
    CoinsAdd = 6,
    LevelCompleted = 7,
    LevelFailed = 8,
    Explosion = 9,
    Key = 10,
    Hit = 11,
    Buy = 12,
    SelectShopSlot = 13,
    AbilityReady = 14,
    AbilityUsed = 15,
    PowerUpPickUp = 16,
    ToolPickUp = 17,
    Splash = 18,
    TrapHoleTrigger = 19,
    TrapHoleOpen = 20,
    TrapHoleClose = 21,
    SlidingDoorOpen = 22,
    FlamethrowerStart = 23,
    SpikesUp = 24,
    SpikesDown = 25,
    FreezeTimeStart = 26,
    FreezeTimeEnd = 27,
    Teleport = 28,
    Rush = 29,
    Confetti = 30,
    EnergyFull = 31,
    Tick = 32,
    GhostStart = 33,
    Dynamite = 34,
    Push = 35,
    Goal = 36,
    Swipe = 37,
    MobStart = 38,
    MobWin = 39,
    Slash = 40,
    TileActivated = 41,
    // Added for the board's feel: a slide the rules refuse, and the sound of a count a tile
    // gives (gain) or takes (loss) as it fires.
    SlideRefused = 42,
    TileGain = 43,
    TileLoss = 44,
  };
  // Number of ids; the pool holds this many times maxPlayingSourcesPerClip sources.
  static constexpr int SFX_ID_COUNT = 45;

  // One id's sound, authored as a list on the player.
  struct SfxSound {
    SfxID sfxID = SfxID::Button;
    std::vector<std::shared_ptr<const AudioClip>> clips;  // one is picked at random per play
    float volume = 1;                                     // 0..1
    float pitchStart = 1;                                 // random pitch range, both ends included
    float pitchEnd = 1;
    bool vibrate = false;  // a strong haptic pulse with each play
    bool overrideTimeSameClipThreshold = false;
    float timeSameClipThreshold = 0.1f;  // seconds; used only with the override set
    // The name of its id.
    std::string ToString() const;
  };

  // ---- authored fields
  float timeSameClipThreshold = 0.25f;   // seconds, for records that don't override it
  float timeVibrateThreshold = 0.25f;    // least game time between two haptic pulses
  int32_t maxPlayingSourcesPerClip = 5;  // pool sources per id; 0 or less refuses every play
  int32_t vibrationDuration = 125;       // milliseconds; the pulse lengths are the platform's
  bool vibrationEnabled = true;          // copy of the vibration setting
  std::shared_ptr<AudioMixerGroup> audioMixerGroup;
  std::vector<SfxSound> sfxSounds;
  // Has the clips made a slice per frame once the game runs (a millisecond or two a frame), so
  // none is made in the frame it first plays. Headless runs skip it: nothing is heard there, and
  // a clip is only made when something plays it on a device that is heard.
  bool warmClipsWhenIdle = true;

  // ---- class-level calls (each forwards to the singleton instance)
  // The source that plays, or null when nothing was played.
  static AudioSource* Play(SfxID id);
  static AudioSource* PlayWithPitch(SfxID id, float pitch);
  static void StopAll(SfxID id);

  // ---- instance operations
  AudioSource* play(SfxID id);
  AudioSource* playWithPitch(SfxID id, float pitch);
  // Stops every pool source that plays one of the id's clips.
  void stopAll(SfxID id);
  // Pool sources playing one of the clips of the id's first record (FindSfxSound), in pool order.
  std::vector<AudioSource*> findAllActiveObjects(SfxID id) const;
  // The first record in sfxSounds with that id, or null.
  const SfxSound* FindSfxSound(SfxID id) const;
  bool HasSfxSound(SfxID id) const;
  // Haptic pulses, subject to the vibration switch and the pulse spacing.
  void VibrateHard();
  void VibrateLight();
  // The first pool source that is not playing, or null.
  AudioSource* findFreeAudioSource() const;
  // The source for a new play of clip under the same-clip rule, or null when the play is dropped.
  AudioSource* findFreeAudioSource(const std::shared_ptr<const AudioClip>& clip, float threshold) const;

  // The pool, in order; made when the player wakes and never changed.
  const std::vector<AudioSource*>& audioSources() const { return _audioSources; }

  // The game's records: one for every id, on the synthesised clips.
  static std::vector<SfxSound> DefaultSounds();

  // lifecycle
  void Awake() override;
  void Start() override;

 private:
  AudioSource* PlayRecord(SfxID id, const std::optional<float>& pitch);
  void Vibrate(bool hard);
  Routine WarmClips();

  std::vector<AudioSource*> _audioSources;                      // children of this object: they live exactly as long
  std::optional<std::unordered_map<SfxID, SfxSound>> _sfxDict;  // empty until the player wakes
  float _timeLastVibrate = 0;
};

// The name of an id ("Hit"), or its number for a value outside the table.
std::string SfxIdName(Sfx::SfxID id);

}  // namespace hc
