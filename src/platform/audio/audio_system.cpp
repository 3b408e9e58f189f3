#include "platform/audio/audio_system.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/audio_source.h"
#include "platform/core/prefetch.h"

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
  VisitAhead(
      _sources, [](const AudioSource* source) { Prefetch(source, sizeof(AudioSource)); }, kNothingAhead, kNothingAhead,
      [](AudioSource* source) { source->SyncVoice(); });
  if (_mixer.synthesis()) {
    // Progressive clips stay ahead of their voices first; what is left of the budget goes to
    // the clips still being made.
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    _mixer.RenderAhead(kRenderLeadSeconds, kRenderBudgetSeconds);
    const double used = std::chrono::duration<double>(Clock::now() - start).count();
    if (used < kRenderBudgetSeconds) AudioClip::RenderPending(kRenderBudgetSeconds - used);
  }
  _mixer.Sync();
  _device->Advance(Time::unscaledDeltaTime());
}

void AudioSystem::Register(AudioSource* source) {
  if (std::find(_sources.begin(), _sources.end(), source) == _sources.end()) _sources.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) { std::erase(_sources, source); }

}  // namespace hc
