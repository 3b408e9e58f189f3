#include "audio/game_audio.h"

#include <map>
#include <string>

#include "audio/bgm.h"
#include "audio/sfx.h"
#include "levels/settings.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"

namespace hc {

// --- mixer -----------------------------------------------------------------------------------

namespace {

struct MixerSetup {
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("GameMixer");
  std::shared_ptr<AudioMixerGroup> sfx = mixer->AddGroup("Sfx", GameMixer::SFX_PARAMETER);
  std::shared_ptr<AudioMixerGroup> music = mixer->AddGroup("Music", GameMixer::MUSIC_PARAMETER);
};

const MixerSetup& Setup() {
  static const MixerSetup setup;
  return setup;
}

}  // namespace

const std::shared_ptr<AudioMixer>& GameMixer::Mixer() { return Setup().mixer; }
const std::shared_ptr<AudioMixerGroup>& GameMixer::SfxGroup() { return Setup().sfx; }
const std::shared_ptr<AudioMixerGroup>& GameMixer::MusicGroup() { return Setup().music; }

// --- clips -----------------------------------------------------------------------------------

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Clips() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}

}  // namespace

std::shared_ptr<const AudioClip> GameSounds::Clip(std::string_view recipe) {
  auto& clips = Clips();
  if (auto it = clips.find(recipe); it != clips.end()) return it->second;
  auto clip = synth::DeferRecipe(recipe);
  if (clip) clips.emplace(std::string(recipe), clip);
  return clip;
}

std::shared_ptr<const AudioClip> GameSounds::Music() { return Clip(synth::kMusicRecipe); }

void GameSounds::WarmAll() {
  // Queued, not made: the audio system makes them a slice per frame, the effects before the
  // music, which is playable while it is being made.
  if (auto music = Music()) music->Queue();
  for (std::string_view name : synth::EffectRecipeNames())
    if (auto clip = Clip(name)) clip->Queue();
}

// --- templates -------------------------------------------------------------------------------

void RegisterAudioTemplates() {
  Templates::Register(Sfx::TYPE_NAME, [](Transform* parent) {
    GameObject* object = GameObject::CreateInactive(Sfx::TYPE_NAME, parent);
    auto* sfx = object->AddComponent<Sfx>();
    // The pool of 225 sources is worth keeping across level loads.
    sfx->dontDestroyOnLoad = parent == nullptr;
    sfx->audioMixerGroup = GameMixer::SfxGroup();
    sfx->sfxSounds = Sfx::DefaultSounds();
    sfx->vibrationEnabled = SettingsAudio::vibrationEnabled;
    object->SetActive(true);
    return object;
  });
  Templates::Register(Bgm::TYPE_NAME, [](Transform* parent) {
    GameObject* object = GameObject::CreateInactive(Bgm::TYPE_NAME, parent);
    auto* source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->volume = 0;
    source->outputAudioMixerGroup = GameMixer::MusicGroup();
    auto* bgm = object->AddComponent<Bgm>();
    // The music plays on across level loads instead of starting over with every level.
    bgm->dontDestroyOnLoad = parent == nullptr;
    bgm->audioMixerGroup = GameMixer::MusicGroup();
    bgm->audioSource = source;
    bgm->fadeTime = 1.0f;
    object->SetActive(true);
    return object;
  });

  // The settings record reaches the players through these hooks. The mixer is the one their
  // groups belong to; asking for it makes the player when it does not exist yet, so a switch
  // is never left unapplied.
  SettingsAudio::sfxMixer = [] {
    Sfx* sfx = Sfx::Instance();
    return sfx && sfx->audioMixerGroup ? sfx->audioMixerGroup->audioMixer() : nullptr;
  };
  SettingsAudio::musicMixer = [] {
    Bgm* bgm = Bgm::Instance();
    return bgm && bgm->audioMixerGroup ? bgm->audioMixerGroup->audioMixer() : nullptr;
  };
  SettingsAudio::setVibration = [](bool on) {
    if (Sfx::HasInstance()) Sfx::Instance()->vibrationEnabled = on;
  };
  SoundSettings::soundOn = [] { return Settings::Instance().audio; };
  SoundSettings::musicInPlay = [] { return Settings::Instance().musicInPlay; };
}

}  // namespace hc
