#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_source.h"

namespace hc {

AudioSystem::AudioSystem(bool headless) : _device(OpenAudioDevice(_mixer, headless)) {}

AudioSystem::~AudioSystem() {
  // Sources that outlive the system (it was replaced) go quiet instead of reaching into it.
  for (AudioSource* source : _sources) source->Detach();
  _sources.clear();
  _device.reset();
}

AudioSystem* AudioSystem::Get() {
  if (!Engine::Exists()) return nullptr;
  Engine& engine = Engine::Current();
  if (auto* system = engine.GetSystem<AudioSystem>()) return system;
  return engine.EmplaceSystem<AudioSystem>(Engine::kOrderAudio, engine.headless());
}

void AudioSystem::EndFrame() {
  for (AudioSource* source : _sources) source->SyncVoice();
  _mixer.Sync();
  _device->Advance(Time::unscaledDeltaTime());
}

void AudioSystem::Register(AudioSource* source) {
  if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(_sources, source); }

}  // namespace hc
