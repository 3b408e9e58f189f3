#pragma once
// A clip of float PCM held in memory. Clips are made once (by the synthesiser at start) and never
// change afterwards, so the audio thread may read them without locks while a voice plays them.

#include <memory>
#include <string>
#include <vector>

namespace hc {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 48000;

  // Takes interleaved samples (one value per channel per frame); channels is 1 or 2.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels = 1,
                                                 int frequency = kDefaultFrequency);

  const std::string& name() const { return _name; }
  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  // Length in frames (one sample per channel).
  int samples() const { return _frames; }
  // Length in seconds.
  float length() const { return static_cast<float>(_frames) / static_cast<float>(_frequency); }
  // Interleaved sample data, samples() * channels() values.
  const std::vector<float>& data() const { return _data; }
  // The sample of one channel at a frame; frame must be in range.
  float Sample(int frame, int channel) const { return _data[static_cast<size_t>(frame * _channels + channel)]; }

  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

 private:
  std::string _name;
  std::vector<float> _data;
  int _channels;
  int _frequency;
  int _frames;
};

}  // namespace hc
