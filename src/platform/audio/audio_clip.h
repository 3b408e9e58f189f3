#pragma once
// A clip of float PCM held in memory. Once its samples exist they never change, so the audio
// thread may read them without locks while a voice plays them.
//
// A clip may also be deferred: it is named at once and its samples are made by a function the
// first time anything asks for them (its length, its data, or a voice taking it). The game's
// sounds are synthesised, and making all of them at start would cost more than the whole start-up
// budget; deferred, each one is made when it first plays or when the game warms it in an idle
// frame. Deferred clips are made on the main thread only: a voice makes its clip before the
// audio thread hears of it, so the audio thread only ever reads finished samples.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hc {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 48000;

  // What a deferred clip's maker returns.
  struct Pcm {
    std::vector<float> samples;  // interleaved
    int channels = 1;
    int frequency = kDefaultFrequency;
  };
  using Maker = std::function<Pcm()>;

  // Takes interleaved samples (one value per channel per frame); channels is 1 or 2.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels = 1,
                                                 int frequency = kDefaultFrequency);
  // A clip whose samples the maker produces on first use (main thread only). A maker that
  // returns a bad channel count or rate gives an empty clip (logged).
  static std::shared_ptr<const AudioClip> CreateDeferred(std::string name, Maker maker);

  const std::string& name() const { return _name; }
  // Whether the samples exist yet; a deferred clip that has not been used reads false.
  bool isReady() const { return !_maker; }
  // Makes a deferred clip's samples now; nothing for a clip that has them.
  void Prepare() const {
    if (_maker) Make();
  }

  int channels() const {
    Prepare();
    return _channels;
  }
  int frequency() const {
    Prepare();
    return _frequency;
  }
  // Length in frames (one sample per channel).
  int samples() const {
    Prepare();
    return _frames;
  }
  // Length in seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency()); }
  // Interleaved sample data, samples() * channels() values.
  const std::vector<float>& data() const {
    Prepare();
    return _data;
  }
  // The sample of one channel at a frame; frame must be in range.
  float Sample(int frame, int channel) const { return data()[static_cast<size_t>(frame * _channels + channel)]; }

  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  AudioClip(std::string name, Maker maker);

 private:
  void Make() const;
  void Assign(std::vector<float> samples, int channels, int frequency) const;

  std::string _name;
  // Filled in once, by the constructor or by the maker on first use.
  mutable Maker _maker;
  mutable std::vector<float> _data;
  mutable int _channels = 1;
  mutable int _frequency = kDefaultFrequency;
  mutable int _frames = 0;
};

}  // namespace hc
