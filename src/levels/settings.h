#pragma once
// The player's settings record: sound, music and vibration switches, control options, the last
// chosen ability and tutorial progress. One record for the whole run, kept as JSON under
// "settings.json" in the preferences store, read on first use and saved after every change.
// SettingsLoader applies the sound and vibration switches to the audio side when its scene starts.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "levels/level.h"
#include "levels/tools.h"
#include "platform/core/json.h"
#include "platform/core/object.h"

namespace hc {

class AudioMixer;

class Settings {
 public:
  static constexpr const char* FILE_NAME = "settings.json";
  static constexpr const char* DEFAULT_SKIN_LINE = "0,1,2";
  static constexpr const char* DEFAULT_SKIN_TYPES_LINE = "0,1,2";
  static constexpr int TOOL_COUNT = 5;  // None to Rush

  // ---- stored members, in declared order
  bool audio = true;
  bool music = true;
  bool vibration = true;
  bool rated = false;
  bool showTutorial = true;
  std::vector<int32_t> activeIndex = {0, 1, 2};
  std::string enabledSkins = DEFAULT_SKIN_LINE;
  std::string enabledSkinTypes = DEFAULT_SKIN_TYPES_LINE;
  bool didReadTermsOfCervice = false;
  bool useJoysticks = true;
  bool useLookAtTarget = true;
  Abilities LastSelectedAbility = Abilities::Push;
  std::vector<bool> toolsTutorialsFinishedValues = {true, false, false, false, false};  // by Tools value
  std::vector<int32_t> finishedIndices;
  // Music plays during play as well as on the home view; off, it plays on the home view only.
  bool musicInPlay = true;
  // The size of every label, in percent of the authored size: 100, 125 or 150.
  int32_t textSize = 100;
  // Animations of the front end keep still: no shakes, no bouncing scale, no coins flying (the
  // counts just change). The game's own motion (crowds, tiles, the ball) plays as ever.
  bool reducedMotion = false;
  // The window's place and size at the end of the last run: x, y, width, height in window points;
  // empty until a windowed run has ended.
  std::vector<int32_t> window;
  bool fullscreen = false;

  // ---- for this run only, never stored
  // Steering forced by a run's own flags (the autoplay flicks its swipes whatever the player
  // chose); unset, the stored choice steers.
  std::optional<bool> useJoysticksThisRun;
  bool UsesJoysticks() const { return useJoysticksThisRun.value_or(useJoysticks); }

  // The record, read from the store on first use (a new record with the defaults is stored when
  // there is none) and kept for the life of the program.
  static Settings& Instance();
  // Forgets the kept record, so the next use reads the store again (after the store was reopened).
  static void Unload();

  // Stores the record and flushes the store; called right after every change.
  void Save() const;

  void FinishTutorial(int tutorialId);
  bool DidFinishTutorial(int tutorialId) const;
  // A type outside None to Rush is logged as an error (and reads false).
  void FinishToolTutorial(Tools type);
  bool DidFinishToolTutorial(Tools type) const;

  Json ToJson() const;
  // Members that are absent keep their defaults. False when a member has the wrong kind.
  static bool FromJson(const Json& json, Settings& out, std::string& reason);
};

// Whether the front end keeps still (the reduced-motion switch); false before any store is open.
bool ReducedMotion();

// Where the settings reach the audio side. The sound-effect and music players point the mixer
// hooks at the mixers their output groups belong to, and the vibration hook at their switch,
// when they are set up. An empty hook (or one that answers null) leaves that switch unapplied;
// vibrationEnabled always holds the last switch applied, so a player made later can read it.
// Where the text size reaches the labels (set where the UI is installed).
struct SettingsScreen {
  static inline std::function<void(int percent)> setTextSize;
};

struct SettingsAudio {
  static inline std::function<std::shared_ptr<AudioMixer>()> sfxMixer;
  static inline std::function<std::shared_ptr<AudioMixer>()> musicMixer;
  static inline std::function<void(bool)> setVibration;
  static inline bool vibrationEnabled = true;

  // Empties the hooks (tests, shutdown).
  static void Reset() {
    sfxMixer = nullptr;
    musicMixer = nullptr;
    setVibration = nullptr;
    vibrationEnabled = true;
  }
};

// Applies the sound, music and vibration switches when its scene starts.
class SettingsLoader : public Component {
 public:
  static constexpr const char* SFX_PARAMETER = "SfxAttenuation";
  static constexpr const char* MUSIC_PARAMETER = "MusicAttenuation";
  static constexpr float ON_DECIBELS = 0.0f;
  static constexpr float OFF_DECIBELS = -100.0f;

  void Start() override;
  static void Apply(const Settings& settings);
};

}  // namespace hc
