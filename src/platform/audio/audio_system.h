#pragma once
// The engine's audio system: one VoiceMixer and the device that plays it. At the end of every
// frame it copies each AudioSource's fields to its voice, renders the clips being made a slice
// further (when the device is heard), syncs the mixer, and lets the null device mix the frame's
// real time (headless runs and tests), so playback follows the loop.
//
// Get the running engine's system with AudioSystem::Get(). A program may add it itself at
// start-up (EmplaceSystem<AudioSystem>(Engine::kOrderAudio, headless)); otherwise the first
// AudioSource to wake adds it, on the null device when the engine is headless.

#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/engine.h"

namespace hc {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  // Synthesis in a frame, on the main thread, within one budget: each progressive clip a voice
  // holds is kept this far ahead of the voice first, then the clips still being made get what is
  // left. The music renders some 25 times faster than it plays, so the lead holds from the
  // second or third frame after it starts (or after a seek far ahead); until then the voice
  // plays silence.
  static constexpr float kRenderLeadSeconds = 0.5f;
  static constexpr double kRenderBudgetSeconds = 0.0015;

  // Opens SDL's device unless headless; falls back to the null device when SDL fails.
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;

  // The current engine's audio system, added on first use; null when no engine runs.
  static AudioSystem* Get();

  VoiceMixer& mixer() { return _mixer; }
  AudioDevice& device() { return *_device; }
  // The null device, for headless runs and tests; null when a sound card plays.
  NullAudioDevice* nullDevice() { return _device->isNull() ? static_cast<NullAudioDevice*>(_device.get()) : nullptr; }

  void EndFrame() override;

  // Sources tell the system they exist, so it can sync them each frame and detach them first
  // if it goes away before they do.
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

 private:
  VoiceMixer _mixer;  // declared before the device: the device closes first
  std::unique_ptr<AudioDevice> _device;
  std::vector<AudioSource*> _sources;
};

}  // namespace hc
