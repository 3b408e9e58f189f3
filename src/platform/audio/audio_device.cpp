/*
 * Drives a VoiceMixer either from SDL's callback thread or from the caller's own frame time. The
 * null path turns elapsed seconds into whole frames and mixes them in blocks on the calling
 * thread, while the SDL path opens a paused device, finishes filling in its object and only then
 * lets the callback pull from the mixer. OpenAudioDevice picks between them and falls back to the
 * null device when SDL fails.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

// --- null device -----------------------------------------------------------------------------

NullAudioDevice::NullAudioDevice(VoiceMixer& mixer)
    : _mixer(mixer), _block(static_cast<size_t>(kBlockFrames * VoiceMixer::kChannels)) {
  // Nobody hears this device: clips only need their lengths, until a test captures the output.
  _mixer.SetSynthesis(false);
}

// Samples captured earlier stay in the buffer when this is turned off; only ClearCapture drops
// them.
void NullAudioDevice::SetCapture(bool capture) {
  _capture = capture;
  _mixer.SetSynthesis(capture);
}

void NullAudioDevice::Advance(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (!(seconds > 0)) return;
  _carry += static_cast<double>(seconds) * _mixer.sampleRate();
  // The small bias counts a sum that rounding left just under a whole frame as that frame; the
  // carry can then come out slightly negative, hence the clamp below.
  auto frames = static_cast<int64_t>(std::floor(_carry + 1e-9));
  _carry = std::max(0.0, _carry - static_cast<double>(frames));
  while (frames > 0) {
    // At 48000 Hz, 0.03125 s is 1500 frames, mixed as blocks of 1024 and 476.
    const int block = static_cast<int>(std::min<int64_t>(frames, kBlockFrames));
    _mixer.Sync();
    _mixer.Mix(_block.data(), block);
    if (_capture) _captured.insert(_captured.end(), _block.begin(), _block.begin() + block * VoiceMixer::kChannels);
    frames -= block;
    _framesMixed += static_cast<uint64_t>(block);
  }
}

// --- SDL device ------------------------------------------------------------------------------

SdlAudioDevice::SdlAudioDevice(VoiceMixer& mixer, uint32_t device, std::string name)
    : _mixer(mixer), _device(device), _name(std::move(name)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(VoiceMixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(Format("Audio: SDL audio could not start: {0}", SDL_GetError()));
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = VoiceMixer::kChannels;
  want.samples = kBufferFrames;
  want.callback = &SdlAudioDevice::Callback;
  // The device object does not exist yet; the callback only runs after unpausing below.
  auto device = std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(mixer, 0, ""));
  // A raw pointer to the heap object, which stays valid because returning the unique_ptr moves
  // ownership and not the object.
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to the card's format, so the callback always sees ours.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    Log::Warning(Format("Audio: no output device: {0}", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  if (mixer.sampleRate() != kSampleRate)
    Log::Warning(Format("Audio: the mixer runs at {0} Hz; SDL resamples to {1} Hz", mixer.sampleRate(), kSampleRate));
  device->_device = id;
  const char* driver = SDL_GetCurrentAudioDriver();
  device->_name = std::string("sdl:") + (driver ? driver : "?");
  Log::Info(Format("Audio: {0}, {1} Hz, {2} frames a buffer", device->_name, have.freq, have.samples));
  SDL_PauseAudioDevice(id, 0);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Zero means Open failed and has already balanced its own subsystem start, so quitting here
  // would release it twice.
  if (_device == 0) return;
  // Closing waits for a callback in progress, so the mixer is not read after this returns.
  SDL_CloseAudioDevice(_device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) {
  auto* self = static_cast<SdlAudioDevice*>(user);
  // SDL gives the size in bytes: a stereo float frame takes 8, so 4096 bytes are 512 frames.
  const int frames = bytes / static_cast<int>(sizeof(float) * VoiceMixer::kChannels);
  self->_mixer.Mix(reinterpret_cast<float*>(stream), frames);
  self->_callbacks.fetch_add(1, std::memory_order_relaxed);
}

std::unique_ptr<AudioDevice> OpenAudioDevice(VoiceMixer& mixer, bool headless) {
  if (!headless) {
    if (auto device = SdlAudioDevice::Open(mixer)) return device;
    Log::Warning("Audio: playing on the null device; no sound will be heard");
  }
  return std::make_unique<NullAudioDevice>(mixer);
}

}  // namespace hc
