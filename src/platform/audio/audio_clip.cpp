#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {
namespace {

using Clock = std::chrono::steady_clock;

// A renderer that writes nothing this many times in a row is taken to be stuck: the clip is
// finished with silence rather than hang the frame that asked for it.
constexpr int kMaxIdleSteps = 1 << 20;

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

// Clips with rendering begun and not finished; main thread only. Never destroyed: clips held in
// other static tables leave at exit after it would, and take themselves off it as they go.
std::vector<const AudioClip*>& Pending() {
  static auto* pending = new std::vector<const AudioClip*>();
  return *pending;
}

Clock::time_point Deadline(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : _name(std::move(name)) {
  Assign(std::move(samples), channels, frequency);
}

AudioClip::AudioClip(std::string name, Maker maker)
    : _name(std::move(name)), _shapeKnown(false), _maker(std::move(maker)) {}

AudioClip::AudioClip(std::string name, Shape shape, RendererFactory factory, bool progressive)
    : _name(std::move(name)),
      _progressive(progressive),
      _factory(std::move(factory)),
      _channels(shape.channels),
      _frequency(shape.frequency),
      _frames(std::max(shape.frames, 0)) {}

AudioClip::~AudioClip() { std::erase(Pending(), this); }

void AudioClip::Assign(std::vector<float> samples, int channels, int frequency) const {
  _owned = std::move(samples);
  _channels = std::clamp(channels, 1, 2);
  _frequency = std::max(frequency, 1);
  _frames = static_cast<int>(_owned.size()) / _channels;
  // A trailing partial frame would be read past the end by a stereo voice.
  _owned.resize(static_cast<size_t>(_frames * _channels));
  _samples = _owned.data();
  _shapeKnown = true;
  _rendered.store(_frames, std::memory_order_release);
}

void AudioClip::Make() const {
  // Taken out first, so a maker that asks for its own clip sees an (empty) finished clip instead
  // of running again.
  Maker maker = std::move(_maker);
  _maker = nullptr;
  _shapeKnown = true;
  Pcm pcm = maker();
  if (!Supported(_name, pcm.channels, pcm.frequency)) pcm = Pcm{};
  Assign(std::move(pcm.samples), pcm.channels, pcm.frequency);
}

bool AudioClip::Begin() const {
  if (_renderer) return true;
  if (!_factory) return false;
  RendererFactory factory = std::move(_factory);
  _factory = nullptr;
  // Left uninitialised: the renderer writes every frame before the edge moves past it, and a
  // long clip's pages are only touched as the slices reach them.
  _slots.reset(new float[static_cast<size_t>(_frames) * static_cast<size_t>(_channels)]);
  _samples = _slots.get();
  _renderer = factory();
  if (!_renderer) Log::Error(Format("AudioClip {0}: no renderer; the clip stays silent", _name));
  Pending().push_back(this);
  if (_frames == 0 || !_renderer) {
    if (_frames > 0) std::fill(_slots.get(), _slots.get() + static_cast<ptrdiff_t>(_frames) * _channels, 0.0f);
    Finished();
    return false;
  }
  return true;
}

void AudioClip::Finished() const {
  _renderer.reset();
  std::erase(Pending(), this);
  _rendered.store(_frames, std::memory_order_release);
}

bool AudioClip::Step() const {
  if (!_renderer) return false;
  const int rendered = _rendered.load(std::memory_order_relaxed);
  const int room = std::min(kSliceFrames, _frames - rendered);
  float* out = _slots.get() + static_cast<ptrdiff_t>(rendered) * _channels;
  const int written = std::clamp(_renderer->Render(out, room), 0, room);
  if (written == 0) {
    if (++_idleSteps < kMaxIdleSteps) return true;  // worked on something that comes out later
    Log::Error(Format("AudioClip {0}: the renderer stopped at frame {1}; the rest stays silent", _name, rendered));
    std::fill(out, _slots.get() + static_cast<ptrdiff_t>(_frames) * _channels, 0.0f);
    Finished();
    return false;
  }
  _idleSteps = 0;
  // Published after the samples are written, so the audio thread never reads ahead of them.
  _rendered.store(rendered + written, std::memory_order_release);
  if (rendered + written < _frames) return true;
  Finished();
  return false;
}

void AudioClip::Prepare() const {
  if (_maker) {
    Make();
    return;
  }
  if (!Begin()) return;
  while (Step()) {
  }
}

void AudioClip::PrepareToPlay() const {
  if (_progressive)
    Begin();
  else
    Prepare();
}

void AudioClip::Queue() const {
  if (_maker) return;  // without a shape there is nothing to slice
  Begin();
}

bool AudioClip::RenderUntil(int frame, double maxSeconds) const {
  if (_maker) Make();
  const int target = std::clamp(frame, 0, _frames);
  if (renderedFrames() >= target) return true;
  if (!Begin()) return renderedFrames() >= target;
  const auto deadline = Deadline(maxSeconds);
  while (renderedFrames() < target && Step() && Clock::now() < deadline) {
  }
  return renderedFrames() >= target;
}

bool AudioClip::RenderPending(double seconds) {
  auto& pending = Pending();
  if (pending.empty()) return false;
  const auto deadline = Deadline(seconds);
  do {
    // The head of a progressive clip first, so it is heard the moment it plays; then the
    // whole-before-play clips; then the rest of the progressive ones, which already play.
    auto next = std::find_if(pending.begin(), pending.end(), [](const AudioClip* c) {
      return c->_progressive && c->renderedFrames() < c->_frequency / 2;
    });
    if (next == pending.end())
      next = std::find_if(pending.begin(), pending.end(), [](const AudioClip* c) { return !c->_progressive; });
    const AudioClip* clip = next != pending.end() ? *next : pending.front();
    clip->Step();
  } while (!pending.empty() && Clock::now() < deadline);
  return !pending.empty();
}

size_t AudioClip::pendingCount() { return Pending().size(); }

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

namespace {

bool ValidShape(const std::string& name, const AudioClip::Shape& shape, bool hasFactory) {
  if (!hasFactory) {
    Log::Error(Format("AudioClip {0}: no renderer for a clip made later", name));
    return false;
  }
  if (shape.frames < 0) {
    Log::Error(Format("AudioClip {0}: {1} frames", name, shape.frames));
    return false;
  }
  return Supported(name, shape.channels, shape.frequency);
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::CreateDeferred(std::string name, Shape shape, RendererFactory factory) {
  if (!ValidShape(name, shape, static_cast<bool>(factory))) return Create(std::move(name), {});
  return std::make_shared<const AudioClip>(std::move(name), shape, std::move(factory), false);
}

std::shared_ptr<const AudioClip> AudioClip::CreateProgressive(std::string name, Shape shape, RendererFactory factory) {
  if (!ValidShape(name, shape, static_cast<bool>(factory))) return Create(std::move(name), {});
  return std::make_shared<const AudioClip>(std::move(name), shape, std::move(factory), true);
}

}  // namespace hc
