#pragma once
// A clip of float PCM held in memory. Samples the audio thread may read never change again, so
// it reads them without locks while a voice plays them.
//
// The game's sounds are synthesised, and making all of them at start would cost more than the
// whole start-up budget, so most clips are made later, on the main thread:
//   deferred     named at once, samples made the first time anything needs them. With a known
//                shape (length, channels, rate) a clip tells its length without being made, so a
//                device that hears nothing (headless) never makes it; its renderer may also be
//                run a slice at a time in idle frames (the effects' warm-up). A voice that will
//                be heard makes the whole clip before the audio thread sees it.
//   progressive  playable at once: a voice takes it while its samples are still being made, and
//                the main thread renders them front to back, a slice per frame, ahead of the
//                voices that play it (the music). renderedFrames() is the edge: the audio thread
//                reads silence past it and never waits.
// Work is spread over frames by RenderPending, which the audio system calls once a frame.

#include <atomic>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hc {

class AudioClip {
 public:
  static constexpr int kDefaultFrequency = 48000;
  // Frames a renderer is asked for at a time: about 43 ms of sound, well under a millisecond of
  // synthesis.
  static constexpr int kSliceFrames = 2048;

  // What a whole-clip maker returns.
  struct Pcm {
    std::vector<float> samples;  // interleaved
    int channels = 1;
    int frequency = kDefaultFrequency;
  };
  using Maker = std::function<Pcm()>;

  // A clip's size, known before its samples exist.
  struct Shape {
    int frames = 0;
    int channels = 1;
    int frequency = kDefaultFrequency;
  };

  // Makes a clip's samples a small piece at a time, front to back.
  class Renderer {
   public:
    virtual ~Renderer() = default;
    // Does one bounded piece of work (about maxFrames frames' worth) and writes the next frames
    // it has finished, interleaved, to out: at most maxFrames, possibly none while it works on
    // something that comes out later. Returns the number of frames written.
    virtual int Render(float* out, int maxFrames) = 0;
  };
  using RendererFactory = std::function<std::unique_ptr<Renderer>()>;

  // Takes interleaved samples (one value per channel per frame); channels is 1 or 2.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels = 1,
                                                 int frequency = kDefaultFrequency);
  // A clip whose samples the maker produces on first use (main thread only); its length is only
  // known once it is made. A maker that returns a bad channel count or rate gives an empty clip
  // (logged).
  static std::shared_ptr<const AudioClip> CreateDeferred(std::string name, Maker maker);
  // A deferred clip of a known shape; the factory makes its renderer when work on it begins.
  static std::shared_ptr<const AudioClip> CreateDeferred(std::string name, Shape shape, RendererFactory factory);
  // A progressive clip: playable while its samples are being made.
  static std::shared_ptr<const AudioClip> CreateProgressive(std::string name, Shape shape, RendererFactory factory);

  ~AudioClip();

  const std::string& name() const { return _name; }
  bool isProgressive() const { return _progressive; }
  // Whether every sample exists.
  bool isReady() const { return renderedFrames() == _frames && !_maker && !_renderer && !_factory; }
  // Whether the clip's length is known without making it.
  bool hasShape() const { return _shapeKnown; }
  // Makes every sample now; nothing for a clip that has them.
  void Prepare() const;
  // Readies the clip for a voice that will be heard: a deferred clip is made whole, a progressive
  // one starts rendering (and is kept on by RenderPending).
  void PrepareToPlay() const;
  // Renders a progressive or shaped deferred clip up to at least frame (clamped to its length),
  // spending at most maxSeconds; true when it got there.
  bool RenderUntil(int frame, double maxSeconds) const;
  // Starts the work on a clip without doing any: RenderPending makes it in later frames.
  void Queue() const;

  // Once a frame, on the main thread: renders the clips that started rendering or were queued,
  // for about seconds of wall time: the first half second of progressive clips, then the
  // deferred ones (which must be whole before they can play), then the rest of the progressive
  // ones. Returns whether work remains.
  static bool RenderPending(double seconds);
  // Clips with work left in RenderPending.
  static size_t pendingCount();

  int channels() const {
    if (!_shapeKnown) Prepare();
    return _channels;
  }
  int frequency() const {
    if (!_shapeKnown) Prepare();
    return _frequency;
  }
  // Length in frames (one sample per channel).
  int samples() const {
    if (!_shapeKnown) Prepare();
    return _frames;
  }
  // Length in seconds.
  float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency()); }
  // Interleaved sample data, samples() * channels() values; makes the whole clip first.
  std::span<const float> data() const {
    Prepare();
    return {_samples, static_cast<size_t>(_frames * _channels)};
  }
  // The sample of one channel at a frame; frame must be in range.
  float Sample(int frame, int channel) const { return data()[static_cast<size_t>(frame * _channels + channel)]; }

  // --- for the audio thread: never makes anything ---

  // Frames from the start whose samples exist and will not change.
  int renderedFrames() const { return _rendered.load(std::memory_order_acquire); }
  // The sample storage; only the first renderedFrames() frames may be read. Null before any
  // storage exists.
  const float* renderedData() const { return _samples; }

  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  AudioClip(std::string name, Maker maker);
  AudioClip(std::string name, Shape shape, RendererFactory factory, bool progressive);

 private:
  void Make() const;
  void Assign(std::vector<float> samples, int channels, int frequency) const;
  // Allocates the storage and makes the renderer; true when there is work to do.
  bool Begin() const;
  // One call of the renderer; false once the clip is whole.
  bool Step() const;
  void Finished() const;

  std::string _name;
  bool _progressive = false;
  // Filled in once: by the constructor, by the maker on first use, or slice by slice.
  mutable bool _shapeKnown = true;
  mutable Maker _maker;
  mutable RendererFactory _factory;
  mutable std::unique_ptr<Renderer> _renderer;
  mutable std::vector<float> _owned;        // made whole
  mutable std::unique_ptr<float[]> _slots;  // filled by a renderer
  mutable const float* _samples = nullptr;
  mutable int _channels = 1;
  mutable int _frequency = kDefaultFrequency;
  mutable int _frames = 0;
  mutable int _idleSteps = 0;
  mutable std::atomic<int> _rendered{0};
};

}  // namespace hc
