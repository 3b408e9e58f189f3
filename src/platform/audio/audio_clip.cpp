#include "platform/audio/audio_clip.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/log.h"

namespace hc {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)),
      _data(std::move(samples)),
      _channels(std::clamp(channels, 1, 2)),
      _frequency(std::max(frequency, 1)),
      _frames(static_cast<int>(_data.size()) / _channels) {
  // A trailing partial frame would be read past the end by a stereo voice.
  _data.resize(static_cast<size_t>(_frames * _channels));
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency) {
  if (channels != 1 && channels != 2) {
    Log::Error(Format("AudioClip {0}: {1} channels; only mono and stereo are supported", name, channels));
    return nullptr;
  }
  if (frequency <= 0) {
    Log::Error(Format("AudioClip {0}: sample rate {1} is not positive", name, frequency));
    return nullptr;
  }
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

}  // namespace hc
