/*
 * Turns a sound id into playback on a pooled audio source. The authored table becomes the player's
 * records through DefaultSounds; Awake then builds the pool and copies the records into a
 * dictionary. A play looks up its record there, picks one of its clips, asks the same-clip rule
 * for a source, sets that source up and starts it, with a haptic pulse if the record wants one.
 * Plays made before Awake find no dictionary and return null, as do plays that the rule drops or
 * that find the pool full.
 */
#include "audio/sfx.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "audio/game_audio.h"
#include "platform/core/engine.h"
#include "platform/core/haptics.h"
#include "platform/core/random.h"

namespace hc {
namespace {

// Indexed by the numeric value of the id, so the order must follow the enum: index 11 holds "Hit"
// because Hit is 11. A list that is too short still compiles and leaves empty names at its end.
constexpr std::array<std::string_view, Sfx::SFX_ID_COUNT> kIdNames = {
    "Button",
    "ToggleOn",
    "ToggleOff",
    "Error",
    "CoinsRemoved",
    "Coins",
    "CoinsAdd",
    "LevelCompleted",
    "LevelFailed",
    "Explosion",
    "Key",
    "Hit",
    "Buy",
    "SelectShopSlot",
    "AbilityReady",
    "AbilityUsed",
    "PowerUpPickUp",
    "ToolPickUp",
    "Splash",
    "TrapHoleTrigger",
    "TrapHoleOpen",
    "TrapHoleClose",
    "SlidingDoorOpen",
    "FlamethrowerStart",
    "SpikesUp",
    "SpikesDown",
    "FreezeTimeStart",
    "FreezeTimeEnd",
    "Teleport",
    "Rush",
    "Confetti",
    "EnergyFull",
    "Tick",
    "GhostStart",
    "Dynamite",
    "Push",
    "Goal",
    "Swipe",
    "MobStart",
    "MobWin",
    "Slash",
    "TileActivated",
    "SlideRefused",
    "TileGain",
    "TileLoss",
};

// How each id sounds in the game. Effects that repeat fast (coins, hits, slashes, swipes) get a
// second take and a wider pitch range so a burst of them doesn't sound like a machine gun, and a
// shorter same-clip threshold where the game plays them in quick runs. Only the big moments
// vibrate: the pulse spacing would turn a vibrating fight sound into a constant buzz.
struct Authored {
  Sfx::SfxID id;
  std::array<std::string_view, 2> recipes;  // the second may be empty
  float volume;
  // Equal ends, such as 1 and 1, give a fixed pitch.
  float pitchStart;
  float pitchEnd;
  bool vibrate;
  // With 0 the record falls back to the player's own threshold, 0.25 s by default.
  float ownThreshold;  // > 0: overrides the player's same-clip threshold
};

using ID = Sfx::SfxID;
// Each row carries its own id, so the row order doesn't affect which sound an id plays.
constexpr Authored kAuthored[] = {
    {ID::Button, {"Button", ""}, 0.8f, 0.96f, 1.04f, false, 0.05f},
    {ID::ToggleOn, {"ToggleOn", ""}, 0.8f, 1, 1, false, 0},
    {ID::ToggleOff, {"ToggleOff", ""}, 0.8f, 1, 1, false, 0},
    {ID::Error, {"Error", ""}, 0.8f, 1, 1, true, 0},
    {ID::CoinsRemoved, {"CoinsRemoved", ""}, 0.7f, 1, 1, false, 0},
    {ID::Coins, {"Coins", "Coins2"}, 0.6f, 0.95f, 1.1f, false, 0.05f},
    {ID::CoinsAdd, {"CoinsAdd", ""}, 0.6f, 0.97f, 1.08f, false, 0.05f},
    {ID::LevelCompleted, {"LevelCompleted", ""}, 0.9f, 1, 1, true, 0},
    {ID::LevelFailed, {"LevelFailed", ""}, 0.9f, 1, 1, true, 0},
    {ID::Explosion, {"Explosion", ""}, 1.0f, 0.9f, 1.1f, true, 0},
    {ID::Key, {"Key", ""}, 0.8f, 0.97f, 1.03f, false, 0},
    {ID::Hit, {"Hit", "Hit2"}, 0.7f, 0.85f, 1.15f, false, 0.06f},
    {ID::Buy, {"Buy", ""}, 0.9f, 1, 1, true, 0},
    {ID::SelectShopSlot, {"SelectShopSlot", ""}, 0.7f, 0.97f, 1.03f, false, 0.04f},
    {ID::AbilityReady, {"AbilityReady", ""}, 0.8f, 1, 1, false, 0},
    {ID::AbilityUsed, {"AbilityUsed", ""}, 0.8f, 0.97f, 1.03f, true, 0},
    {ID::PowerUpPickUp, {"PowerUpPickUp", ""}, 0.8f, 1, 1, false, 0},
    {ID::ToolPickUp, {"ToolPickUp", ""}, 0.8f, 1, 1, false, 0},
    {ID::Splash, {"Splash", ""}, 0.8f, 0.9f, 1.1f, false, 0},
    {ID::TrapHoleTrigger, {"TrapHoleTrigger", ""}, 0.8f, 1, 1, true, 0},
    {ID::TrapHoleOpen, {"TrapHoleOpen", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::TrapHoleClose, {"TrapHoleClose", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::SlidingDoorOpen, {"SlidingDoorOpen", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::FlamethrowerStart, {"FlamethrowerStart", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::SpikesUp, {"SpikesUp", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::SpikesDown, {"SpikesDown", ""}, 0.7f, 0.95f, 1.05f, false, 0},
    {ID::FreezeTimeStart, {"FreezeTimeStart", ""}, 0.8f, 1, 1, false, 0},
    {ID::FreezeTimeEnd, {"FreezeTimeEnd", ""}, 0.8f, 1, 1, false, 0},
    {ID::Teleport, {"Teleport", ""}, 0.8f, 0.97f, 1.03f, false, 0},
    {ID::Rush, {"Rush", ""}, 0.8f, 0.95f, 1.05f, false, 0},
    {ID::Confetti, {"Confetti", ""}, 0.8f, 1, 1, true, 0},
    {ID::EnergyFull, {"EnergyFull", ""}, 0.8f, 1, 1, false, 0},
    {ID::Tick, {"Tick", ""}, 0.6f, 0.98f, 1.02f, false, 0.03f},
    {ID::GhostStart, {"GhostStart", ""}, 0.8f, 1, 1, false, 0},
    {ID::Dynamite, {"Dynamite", ""}, 1.0f, 0.95f, 1.05f, true, 0},
    {ID::Push, {"Push", ""}, 0.8f, 0.9f, 1.1f, false, 0},
    {ID::Goal, {"Goal", ""}, 0.9f, 1, 1, true, 0},
    {ID::Swipe, {"Swipe", "Swipe2"}, 0.6f, 0.9f, 1.1f, false, 0.08f},
    {ID::MobStart, {"MobStart", ""}, 0.8f, 1, 1, false, 0},
    {ID::MobWin, {"MobWin", ""}, 0.8f, 1, 1, false, 0},
    {ID::Slash, {"Slash", "Slash2"}, 0.5f, 0.85f, 1.2f, false, 0.06f},
    {ID::TileActivated, {"TileActivated", ""}, 0.7f, 0.95f, 1.1f, false, 0.05f},
    {ID::SlideRefused, {"SlideRefused", ""}, 0.8f, 0.95f, 1.05f, false, 0.08f},
    {ID::TileGain, {"TileGain", ""}, 0.6f, 0.98f, 1.04f, false, 0.05f},
    {ID::TileLoss, {"TileLoss", ""}, 0.6f, 0.96f, 1.02f, false, 0.05f},
};
// Checks the number of rows only; a repeated id with another one left out would still pass.
static_assert(std::size(kAuthored) == Sfx::SFX_ID_COUNT, "one record per id");

}  // namespace

std::string SfxIdName(Sfx::SfxID id) {
  // Kept signed so that a negative value fails the range check before the cast to size_t; 45 or -1
  // comes back as its digits.
  const auto index = static_cast<int32_t>(id);
  if (index >= 0 && index < Sfx::SFX_ID_COUNT) return std::string(kIdNames[static_cast<size_t>(index)]);
  return std::to_string(index);
}

std::string Sfx::SfxSound::ToString() const { return SfxIdName(sfxID); }

// Clips come from the shared cache in GameSounds, so records that name the same recipe hold the
// same clip object. A recipe that yields no clip is skipped, and a record left without clips stays
// in the list but plays nothing.
std::vector<Sfx::SfxSound> Sfx::DefaultSounds() {
  std::vector<SfxSound> sounds;
  sounds.reserve(std::size(kAuthored));
  for (const Authored& a : kAuthored) {
    SfxSound sound;
    sound.sfxID = a.id;
    for (std::string_view recipe : a.recipes)
      if (!recipe.empty())
        if (auto clip = GameSounds::Clip(recipe)) sound.clips.push_back(std::move(clip));
    sound.volume = a.volume;
    sound.pitchStart = a.pitchStart;
    sound.pitchEnd = a.pitchEnd;
    sound.vibrate = a.vibrate;
    // Button's 0.05 sets the override and is copied below. ToggleOn's 0 leaves the override off,
    // so the record's default of 0.1 is never read.
    sound.overrideTimeSameClipThreshold = a.ownThreshold > 0;
    if (a.ownThreshold > 0) sound.timeSameClipThreshold = a.ownThreshold;
    sounds.push_back(std::move(sound));
  }
  return sounds;
}

// --- lifecycle -------------------------------------------------------------------------------

void Sfx::Awake() {
  // The pool: every source made once, so a play never creates one.
  const int count = std::max(0, SFX_ID_COUNT * maxPlayingSourcesPerClip);
  // With the defaults this is 45 ids times 5, or 225 sources. They aren't reserved per id: a play
  // may take any free one.
  _audioSources.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Created inactive and switched on only after its fields are set, so the source never wakes
    // with default settings.
    GameObject* child = GameObject::CreateInactive("Sfx Source", transform());
    auto* source = child->AddComponent<AudioSource>();
    source->outputAudioMixerGroup = audioMixerGroup;
    source->playOnAwake = false;
    source->spatialBlend = 0;
    source->loop = false;
    child->SetActive(true);
    _audioSources.push_back(source);
  }
  // A later record of an id replaces an earlier one here (FindSfxSound still finds the first).
  _sfxDict.emplace();
  // These are copies: changing sfxSounds after this point doesn't alter what play or stopAll use,
  // though FindSfxSound and findAllActiveObjects do see the change.
  for (const SfxSound& sound : sfxSounds) (*_sfxDict)[sound.sfxID] = sound;
}

void Sfx::Start() {
  const bool headless = Engine::Exists() && Engine::Current().headless();
  if (warmClipsWhenIdle && !headless) StartRoutine(WarmClips());
}

Routine Sfx::WarmClips() {
  // Waits a frame first: the frame that made the player is busy enough.
  co_await NextFrame();
  GameSounds::WarmAll();
}

// --- playing ---------------------------------------------------------------------------------

AudioSource* Sfx::Play(SfxID id) {
  Sfx* sfx = Instance();
  return sfx ? sfx->play(id) : nullptr;
}

AudioSource* Sfx::PlayWithPitch(SfxID id, float pitch) {
  Sfx* sfx = Instance();
  return sfx ? sfx->playWithPitch(id, pitch) : nullptr;
}

void Sfx::StopAll(SfxID id) {
  if (Sfx* sfx = Instance()) sfx->stopAll(id);
}

AudioSource* Sfx::play(SfxID id) { return PlayRecord(id, std::nullopt); }

AudioSource* Sfx::playWithPitch(SfxID id, float pitch) { return PlayRecord(id, pitch); }

// The take is chosen before the same-clip rule runs, and the rule compares clips, not ids. An id
// with two takes, such as Hit, can therefore sound on two sources at once, one for each take.
AudioSource* Sfx::PlayRecord(SfxID id, const std::optional<float>& pitch) {
  if (!_sfxDict) return nullptr;
  const auto found = _sfxDict->find(id);
  if (found == _sfxDict->end()) return nullptr;
  const SfxSound& sound = found->second;
  if (sound.clips.empty()) return nullptr;
  const auto& clip = sound.clips[static_cast<size_t>(Random::Range(0, static_cast<int>(sound.clips.size())))];
  if (!clip) return nullptr;
  const float threshold = sound.overrideTimeSameClipThreshold ? sound.timeSameClipThreshold : timeSameClipThreshold;
  AudioSource* source = findFreeAudioSource(clip, threshold);
  if (!source) return nullptr;
  // The source is idle here, either found free or just stopped. Clip, volume and pitch are all
  // written on each play because a pool source still holds the values of the last sound it played.
  source->clip = clip;
  source->volume = sound.volume;
  source->pitch = pitch ? *pitch : Random::Range(sound.pitchStart, sound.pitchEnd);
  source->Play();
  // Reached only once a source has started, so a dropped play doesn't pulse either.
  if (vibrationEnabled && sound.vibrate) VibrateHard();
  return source;
}

void Sfx::stopAll(SfxID id) {
  if (!_sfxDict) return;
  const auto found = _sfxDict->find(id);
  if (found == _sfxDict->end()) return;
  const auto& clips = found->second.clips;
  for (AudioSource* source : _audioSources)
    if (source->isPlaying() && std::find(clips.begin(), clips.end(), source->clip) != clips.end()) source->Stop();
}

std::vector<AudioSource*> Sfx::findAllActiveObjects(SfxID id) const {
  std::vector<AudioSource*> active;
  const SfxSound* sound = FindSfxSound(id);
  if (!sound) return active;
  for (AudioSource* source : _audioSources)
    if (source->isPlaying() && source->clip &&
        std::find(sound->clips.begin(), sound->clips.end(), source->clip) != sound->clips.end())
      active.push_back(source);
  return active;
}

const Sfx::SfxSound* Sfx::FindSfxSound(SfxID id) const {
  for (const SfxSound& sound : sfxSounds)
    if (sound.sfxID == id) return &sound;
  return nullptr;
}

bool Sfx::HasSfxSound(SfxID id) const { return FindSfxSound(id) != nullptr; }

// --- sources ---------------------------------------------------------------------------------

AudioSource* Sfx::findFreeAudioSource() const {
  for (AudioSource* source : _audioSources)
    if (!source->isPlaying()) return source;
  return nullptr;
}

// For Hit, with a threshold of 0.06 s, a repeat at 0.04 s returns null and a repeat at 0.10 s
// stops the source and hands it back for a restart. A time exactly at the threshold still counts
// as too early.
AudioSource* Sfx::findFreeAudioSource(const std::shared_ptr<const AudioClip>& clip, float threshold) const {
  // Only the first source that plays the clip decides; under this rule there is never a second.
  for (AudioSource* source : _audioSources) {
    if (!source->isPlaying() || source->clip != clip) continue;
    if (source->time() > threshold) {
      source->Stop();
      return source;
    }
    return nullptr;
  }
  // The clip isn't sounding anywhere, so any idle source will do. When all are busy the result is
  // null: a new sound never cuts off a different one.
  return findFreeAudioSource();
}

// --- haptics ---------------------------------------------------------------------------------

void Sfx::VibrateHard() { Vibrate(true); }

void Sfx::VibrateLight() { Vibrate(false); }

// Strong and light pulses share one timestamp, so either kind holds back the other. With the
// default spacing, after a pulse at 2.0 s a request at 2.2 s is dropped and one at 2.25 s goes
// through.
void Sfx::Vibrate(bool hard) {
  if (!vibrationEnabled) return;
  const float now = Time::time();
  if (now - _timeLastVibrate < timeVibrateThreshold) return;
  // Set only for pulses that go through; if dropped requests moved it too, a steady stream of them
  // would block every later pulse.
  _timeLastVibrate = now;
  if (hard)
    Haptics::Strong();
  else
    Haptics::Light();
}

}  // namespace hc
