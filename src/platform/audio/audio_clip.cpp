#include "platform/audio/audio_clip.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/log.h"

namespace hc {
namespace {

bool Supported(const std::string& name, int channels, int frequency) {
  if (channels != 1 && channels != 2) {
    Log::Error(Format("AudioClip {0}: {1} channels; only mono and stereo are supported", name, channels));
    return false;
  }
  if (frequency <= 0) {
    Log::Error(Format("AudioClip {0}: sample rate {1} is not positive", name, frequency));
    return false;
  }
  return true;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)) {
  Assign(std::move(samples), channels, frequency);
}

AudioClip::AudioClip(std::string name, Maker maker) : _name(std::move(name)), _maker(std::move(maker)) {}

void AudioClip::Assign(std::vector<float> samples, int channels, int frequency) const {
  _data = std::move(samples);
  _channels = std::clamp(channels, 1, 2);
  _frequency = std::max(frequency, 1);
  _frames = static_cast<int>(_data.size()) / _channels;
  // A trailing partial frame would be read past the end by a stereo voice.
  _data.resize(static_cast<size_t>(_frames * _channels));
}

void AudioClip::Make() const {
  // Taken out first, so a maker that asks for its own clip sees an (empty) finished clip instead
  // of running again.
  Maker maker = std::move(_maker);
  _maker = nullptr;
  Pcm pcm = maker();
  if (!Supported(_name, pcm.channels, pcm.frequency)) pcm = Pcm{};
  Assign(std::move(pcm.samples), pcm.channels, pcm.frequency);
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency) {
  if (!Supported(name, channels, frequency)) return nullptr;
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<const AudioClip> AudioClip::CreateDeferred(std::string name, Maker maker) {
  if (!maker) {
    Log::Error(Format("AudioClip {0}: no maker for a deferred clip", name));
    return Create(std::move(name), {});
  }
  return std::make_shared<const AudioClip>(std::move(name), std::move(maker));
}

}  // namespace hc
