/*
 * Turns queued sound steps into float samples. Each building block called on a Buffer only stores
 * a closure; when its turn comes the closure makes a coroutine, and Buffer::Step resumes that
 * coroutine one slice at a time. Steps run strictly in the order they were queued, so a filter,
 * echo or fade works on what was queued before it and leaves later notes alone. The voices keep
 * their oscillator, filter and sweep state between slices, so the result does not depend on where
 * the pauses fall. Asking for the samples through data() drains the queue at once.
 */
#include "platform/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace hc::synth {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int kSineTableSize = 4096;

// sin(2 pi phase) for phase in 0..1, from a table: std::sin per sample made the music too slow to
// build at start.
float Sine01(double phase) {
  // Built on the first call. The extra last entry lets the interpolation read i + 1 at i = 4095
  // without wrapping.
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSineTableSize);
    return t;
  }();
  const double x = phase * kSineTableSize;
  // Phase 0.3 gives x = 1228.8: entry 1228, blended 0.8 of the way to entry 1229. The mask brings
  // a phase of exactly 1 back to entry 0.
  const int i = static_cast<int>(x) & (kSineTableSize - 1);
  const float f = static_cast<float>(x - std::floor(x));
  return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

// The band-limiting correction at a waveform's jump (polynomial BLEP), so high notes don't alias.
float PolyBlep(double t, double dt) {
  // t is the phase since the jump and dt the phase step per sample, so just the samples within one
  // step of the jump are changed. At t = 0 the result is -1, which lifts a saw's -1 to 0, the
  // middle of its jump. With dt = 0 neither branch is taken, so nothing divides by zero.
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}

// Rounds to the nearest frame; a negative time becomes 0, so a start before the buffer lands on
// its first frame.
int FramesOf(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate))); }

}  // namespace

// Twelve notes double the frequency: 81 gives 440 * 2 = 880 Hz.
float NoteHz(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

// --- oscillator and envelope -----------------------------------------------------------------

float Oscillator::Next(float hz) {
  // Staying under half a cycle per sample keeps the two PolyBlep zones apart and lets a single
  // subtraction wrap the phase. A negative frequency holds the phase still.
  const double dt = std::clamp(static_cast<double>(hz) / kSampleRate, 0.0, 0.49);
  float out = 0;
  switch (_wave) {
    case Wave::Sine:
      out = Sine01(_phase);
      break;
    case Wave::Saw:
      out = static_cast<float>(2.0 * _phase - 1.0) - PolyBlep(_phase, dt);
      break;
    case Wave::Square: {
      out = _phase < _duty ? 1.0f : -1.0f;
      out += PolyBlep(_phase, dt);
      // The wave rises at phase 0 and falls at phase duty. This shifts the phase so that the fall
      // sits at 0, where PolyBlep expects a jump: with duty 0.25, phase 0.25 becomes 0 and phase
      // 0.1 becomes 0.85.
      double falling = _phase + 1.0 - _duty;
      if (falling >= 1.0) falling -= 1.0;
      out -= PolyBlep(falling, dt);
      // A pulse narrower or wider than half carries a constant offset (2 duty - 1). Under an
      // envelope that offset becomes a thump at every note start and end, heard as a click on
      // each chord stab of the music: the wave is centred on zero instead.
      out -= static_cast<float>(2.0 * _duty - 1.0);
      break;
    }
    case Wave::Triangle:
      // Its harmonics fall as 1/n^2: aliasing stays far below hearing at game pitches.
      out = static_cast<float>(4.0 * std::abs(_phase - 0.5) - 1.0);
      break;
    case Wave::Noise:
      out = _noise.Next();
      break;
  }
  _phase += dt;
  if (_phase >= 1.0) _phase -= 1.0;
  return out;
}

// With the default envelope and a gate of 0.2 s, t = 0.24 is halfway through the 0.08 s release:
// 0.7 * 0.5 * 0.5 = 0.175.
float Envelope::At(float t, float gate) const {
  const float rise = Attack();
  // The level as if the note were never released. The release also starts from it, so there is no
  // step when the gate ends. Attack() is above zero, and a decay of 0 goes straight to sustain, so
  // neither division meets a zero.
  const auto held = [&](float x) {
    if (x < rise) {
      // An S-curve: it leaves silence and arrives at the peak with no sudden change of slope.
      const float k = x / rise;
      return k * k * (3.0f - 2.0f * k);
    }
    x -= rise;
    if (x < decay) return 1.0f - (1.0f - sustain) * (x / decay);
    return sustain;
  };
  if (t < 0) return 0;
  gate = Held(gate);
  if (t < gate) return held(t);
  const float r = t - gate;
  // This also catches a release of 0 before the division below.
  if (r >= release) return 0;
  const float left = 1.0f - r / release;
  return held(gate) * left * left;  // a curved release sounds like a string dying away
}

// --- filter ----------------------------------------------------------------------------------

Filter::Filter(FilterMode mode, float cutoffHz, float resonance)
    : _mode(mode), _k(std::max(0.02f, 2.0f - 2.0f * std::clamp(resonance, 0.0f, 1.0f))) {
  // The damping _k must be set before this call, which reads it. Resonance 0.3 gives 1.4; at 1 the
  // floor of 0.02 leaves a little damping, so the ringing still dies away.
  SetCutoff(cutoffHz);
}

void Filter::SetCutoff(float hz) {
  // The tangent runs off to infinity at half the sample rate, so the cutoff stops just short of
  // it. The filter's memory is left alone, which lets a sweep retune it in mid-sound.
  hz = std::clamp(hz, 10.0f, 0.49f * kSampleRate);
  _g = std::tan(std::numbers::pi_v<float> * hz / kSampleRate);
  _a1 = 1.0f / (1.0f + _g * (_g + _k));
  _a2 = _g * _a1;
  _a3 = _g * _a2;
}

// v1 is the band-pass part and v2 the low-pass part; what remains of the input is the high-pass.
// _ic1 and _ic2 carry the state to the next sample and may change only after both parts are worked
// out from their old values.
float Filter::Process(float x) {
  const float v3 = x - _ic2;
  const float v1 = _a1 * _ic1 + _a2 * v3;
  const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
  _ic1 = 2.0f * v1 - _ic1;
  _ic2 = 2.0f * v2 - _ic2;
  switch (_mode) {
    case FilterMode::LowPass:
      return v2;
    case FilterMode::BandPass:
      return _k * v1;  // unity gain at the centre
    case FilterMode::HighPass:
      return x - _k * v1 - v2;
  }
  return v2;
}

// --- work and buffer -------------------------------------------------------------------------

Work& Work::operator=(Work&& other) noexcept {
  // Without this test, moving a work onto itself would destroy the coroutine and then keep its
  // dead handle.
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

// The coroutine stays suspended at its end, so its frame has to be freed here whether it finished
// or was left at a pause; its locals are destroyed with it.
Work::~Work() {
  if (_handle) _handle.destroy();
}

bool Work::Step() {
  // Resuming an ended coroutine is undefined behaviour, so that is ruled out first. The call that
  // reaches the end returns false even though it did work.
  if (!_handle || _handle.done()) return false;
  _handle.resume();
  return !_handle.done();
}

namespace {

// Where a step lets the caller go on with something else.
using Pause = std::suspend_always;
constexpr int kChunk = AudioClip::kSliceFrames;

}  // namespace

Buffer::Buffer(float seconds, int channels) : _channels(std::clamp(channels, 1, 2)), _frames(FramesOf(seconds)) {}

Buffer::Buffer(const Buffer& other) : _channels(other._channels), _frames(other._frames) {
  // The running coroutine holds a reference to the other buffer and cannot be copied, so it is
  // finished there first. The steps not yet started take their buffer as an argument and so can
  // run on the copy: with five queued and two started, three are copied.
  other.FinishCurrent();
  _data = other._data;
  _allocated = other._allocated;
  _ops.assign(other._ops.begin() + static_cast<std::ptrdiff_t>(other._next), other._ops.end());
}

Buffer::Buffer(Buffer&& other) noexcept : _channels(other._channels), _frames(other._frames) {
  other.FinishCurrent();
  _data = std::move(other._data);
  _allocated = other._allocated;
  _ops = std::move(other._ops);
  _next = other._next;
  // The queue now belongs to this buffer; emptying the other's leaves it with nothing to run.
  other._ops.clear();
  other._next = 0;
}

Buffer& Buffer::operator=(const Buffer& other) {
  // The copy is complete before anything here is replaced.
  if (this != &other) *this = Buffer(other);
  return *this;
}

Buffer& Buffer::operator=(Buffer&& other) noexcept {
  if (this == &other) return *this;
  // The step in progress refers to this buffer; left paused, it would go on writing into the
  // samples that arrive below.
  FinishCurrent();
  other.FinishCurrent();
  _channels = other._channels;
  _frames = other._frames;
  _data = std::move(other._data);
  _allocated = other._allocated;
  _ops = std::move(other._ops);
  _next = other._next;
  other._ops.clear();
  other._next = 0;
  return *this;
}

// Steps still queued are dropped without being run. _current is declared last and so destroyed
// first, while the samples it works on still exist.
Buffer::~Buffer() = default;

void Buffer::Allocate() const {
  if (_allocated) return;
  _allocated = true;
  _data.assign(static_cast<size_t>(_frames) * static_cast<size_t>(_channels), 0.0f);
}

void Buffer::Then(Op op) { _ops.push_back(std::move(op)); }

bool Buffer::Step() {
  // Done even with an empty queue, so a buffer without steps still yields silence of its full
  // length.
  Allocate();
  if (!_current) {
    if (_next == _ops.size()) return false;
    // This only creates the coroutine, suspended before its first line. The closure is dropped
    // right after, so a step function must take what it needs by value, as parameters kept in its
    // own frame; a reference to a capture would dangle.
    _current = _ops[_next](*this);
    // The step's closure is not needed once its work exists; dropping it frees what it held.
    _ops[_next++] = nullptr;
    if (_next == _ops.size()) {
      _ops.clear();
      _next = 0;
    }
  }
  // One slice per call. A note of three chunks takes four calls: three end at a pause, and the
  // fourth finds the loop over and ends the work.
  if (!_current.Step()) _current = Work();
  return !isDone();
}

// Leaves the queue as it is; with no step in progress it does nothing.
void Buffer::FinishCurrent() const {
  while (_current.Step()) {
  }
  _current = Work();
}

void Buffer::Finish() const {
  auto* self = const_cast<Buffer*>(this);  // the samples are what a const buffer promises
  while (self->Step()) {
  }
}

// A step must use working() on its own buffer instead: Finish would resume the very coroutine that
// is running.
std::vector<float>& Buffer::data() {
  Finish();
  return _data;
}

const std::vector<float>& Buffer::data() const {
  Finish();
  return _data;
}

void Buffer::Add(int frame, float value, float pan) {
  // The value goes on top of everything queued so far, and the draining happens even when the
  // frame is out of range.
  Finish();
  if (frame < 0 || frame >= frames()) return;
  if (_channels == 1) {
    _data[static_cast<size_t>(frame)] += value;
    return;
  }
  const size_t i = static_cast<size_t>(frame) * 2;
  // The pan only turns down the far side: 0.5 gives left 0.5 and right 1, and the centre keeps
  // both at full level.
  _data[i] += value * (pan > 0 ? 1.0f - pan : 1.0f);
  _data[i + 1] += value * (pan < 0 ? 1.0f + pan : 1.0f);
}

namespace {

// Adds from's mono samples [first, n) at start into to, with the pan law of Buffer::Mix.
void Paste(std::vector<float>& to, int toChannels, const float* from, size_t step, int start, int first, int n,
           float gain, float pan) {
  // i counts frames of the source, and out is already moved to where its frame 0 lands. step is
  // the source's channel count, so a stereo source gives its left samples.
  if (toChannels == 1) {
    float* out = to.data() + start;
    for (int i = first; i < n; ++i) out[i] += from[static_cast<size_t>(i) * step] * gain;
    return;
  }
  const float left = gain * (pan > 0 ? 1.0f - pan : 1.0f);
  const float right = gain * (pan < 0 ? 1.0f + pan : 1.0f);
  float* out = to.data() + static_cast<ptrdiff_t>(start) * 2;
  for (int i = first; i < n; ++i) {
    const float v = from[static_cast<size_t>(i) * step];
    out[2 * i] += v * left;
    out[2 * i + 1] += v * right;
  }
}

Work MixStep(Buffer& to, std::shared_ptr<const Buffer> from, int start, float gain, float pan) {
  // The source's own queue is run slice by slice too, so mixing in an unfinished buffer does not
  // render it all in one go. Copies of a queued mix share this source, and whichever runs first
  // does the work for both.
  auto* source = const_cast<Buffer*>(from.get());
  while (source->Step()) co_await Pause{};
  const int first = std::max(0, -start);
  // Cuts what runs past the end: 1000 frames placed at 700 in a buffer of 1500 give 800. A start
  // beyond the end makes n negative or zero, and nothing is added.
  const int n = std::min(from->frames(), to.frames() - start);
  const float* samples = from->data().data();
  const size_t step = static_cast<size_t>(from->channels());
  for (int at = first; at < n; at += kChunk) {
    Paste(to.working(), to.channels(), samples, step, start, at, std::min(n, at + kChunk), gain, pan);
    co_await Pause{};
  }
}

}  // namespace

void Buffer::Mix(const Buffer& other, float startSeconds, float gain, float pan) {
  // A snapshot, with the steps still waiting in it: later changes to the other buffer are not
  // heard here.
  auto from = std::make_shared<const Buffer>(other);
  const int start = FramesOf(startSeconds);
  Then([from, start, gain, pan](Buffer& b) { return MixStep(b, from, start, gain, pan); });
}

float Buffer::Peak() const {
  float peak = 0;
  for (float v : data()) peak = std::max(peak, std::abs(v));
  return peak;
}

// --- notes and noise -------------------------------------------------------------------------

namespace {

// One note being written, a stretch of frames at a time.
struct NoteVoice {
  Note note;
  Oscillator osc;
  int start;
  int end;  // frames of the note that land in the buffer
  // The current frequency before vibrato; Render moves it on by ratio each frame.
  double hz;
  double ratio;
  // Vibrato cycles per frame.
  double vibratoStep;
  // The largest relative change of frequency, by the linear form of 2^(cents / 1200): 50 cents
  // give about 0.029.
  float vibratoDepth;
  double vibratoPhase = 0;
  // In a mono buffer left is the plain volume and right is unused.
  float left, right;

  // The sweep is spread over the note's full length, even when the buffer's end cuts the note
  // short. From 440 to 880 Hz over 48000 frames, each frame multiplies by 2^(1/48000).
  NoteVoice(const Buffer& buffer, int startFrame, const Note& n, int frames)
      : note(n),
        osc(n.wave, n.duty, n.seed),
        start(startFrame),
        end(std::min(frames, buffer.frames() - startFrame)),
        hz(n.hz),
        ratio(n.endHz > 0 ? std::pow(static_cast<double>(n.endHz) / n.hz, 1.0 / frames) : 1.0),
        vibratoStep(static_cast<double>(n.vibratoHz) / kSampleRate),
        vibratoDepth(n.vibratoCents * (std::numbers::ln2_v<float> / 1200.0f)),
        left(n.volume * (buffer.channels() == 2 && n.pan > 0 ? 1.0f - n.pan : 1.0f)),
        right(n.volume * (n.pan < 0 ? 1.0f + n.pan : 1.0f)) {}

  // Frames [from, to) of the note. Written straight into the buffer with the pan worked out
  // once: this loop makes most of the effects.
  void Render(float* out, int channels, int from, int to) {
    // The loop works on copies, which are stored again after it. Stretches must follow one another
    // without gaps, since phase, sweep and vibrato carry on from where the last one stopped.
    Oscillator o = osc;
    double f0 = hz, vp = vibratoPhase;
    for (int i = from; i < to; ++i) {
      float f = static_cast<float>(f0);
      if (vibratoDepth > 0) {
        f *= 1.0f + vibratoDepth * Sine01(vp);
        vp += vibratoStep;
        if (vp >= 1.0) vp -= 1.0;
      }
      const float t = static_cast<float>(i) / kSampleRate;
      const float v = o.Next(f) * note.envelope.At(t, note.gate);
      f0 *= ratio;
      if (channels == 1) {
        out[start + i] += v * left;
      } else {
        out[2 * (start + i)] += v * left;
        out[2 * (start + i) + 1] += v * right;
      }
    }
    osc = o;
    hz = f0;
    vibratoPhase = vp;
  }
};

Work NoteStep(Buffer& buffer, int start, Note note) {
  const int frames = FramesOf(note.envelope.Length(note.gate));
  // The voice divides by the number of frames to get its sweep ratio.
  if (frames == 0) co_return;
  NoteVoice voice(buffer, start, note, frames);
  for (int at = std::max(0, -start); at < voice.end; at += kChunk) {
    voice.Render(buffer.working().data(), buffer.channels(), at, std::min(voice.end, at + kChunk));
    co_await Pause{};
  }
}

struct NoiseVoice {
  NoiseBurst burst;
  NoiseSource noise;
  Filter filter;
  bool sweep;
  double ratio;
  // The cutoff the sweep has reached; the filter itself takes it up at intervals.
  double cutoff;
  int start;
  int end;

  // Equal ratios per frame make the sweep even in pitch: from 4000 to 1000 Hz it passes 2000
  // halfway.
  NoiseVoice(const Buffer& buffer, int startFrame, const NoiseBurst& b, int frames)
      : burst(b),
        noise(b.seed),
        filter(b.mode, b.cutoffHz, b.resonance),
        sweep(b.endCutoffHz > 0),
        ratio(sweep ? std::pow(static_cast<double>(b.endCutoffHz) / b.cutoffHz, 1.0 / frames) : 1.0),
        cutoff(b.cutoffHz),
        start(startFrame),
        end(std::min(frames, buffer.frames() - startFrame)) {}

  void Render(Buffer& buffer, int from, int to) {
    for (int i = from; i < to; ++i) {
      // A new cutoff costs a tangent: every 16 samples is smooth enough for a sweep.
      if (sweep && (i & 15) == 0) filter.SetCutoff(static_cast<float>(cutoff));
      // Moves on every frame, so each retuning 16 frames later has the full change of those
      // frames.
      cutoff *= ratio;
      const float x = filter.Process(noise.Next());
      // Skipped only after the noise and filter have advanced, because later samples depend on
      // their history.
      if (start + i < 0) continue;
      const float t = static_cast<float>(i) / kSampleRate;
      AddTo(buffer, start + i, x * burst.envelope.At(t, burst.gate) * burst.volume);
    }
  }

  void AddTo(Buffer& buffer, int frame, float value) const {
    // Buffer::Add would not do here: it finishes the queue first, and this runs inside a step of
    // that queue.
    auto& data = buffer.working();
    if (buffer.channels() == 1) {
      data[static_cast<size_t>(frame)] += value;
      return;
    }
    const size_t i = static_cast<size_t>(frame) * 2;
    data[i] += value * (burst.pan > 0 ? 1.0f - burst.pan : 1.0f);
    data[i + 1] += value * (burst.pan < 0 ? 1.0f + burst.pan : 1.0f);
  }
};

Work NoiseStep(Buffer& buffer, int start, NoiseBurst burst) {
  const int frames = FramesOf(burst.envelope.Length(burst.gate));
  if (frames == 0) co_return;
  NoiseVoice voice(buffer, start, burst, frames);
  for (int at = 0; at < voice.end; at += kChunk) {
    voice.Render(buffer, at, std::min(voice.end, at + kChunk));
    co_await Pause{};
  }
}

}  // namespace

void AddNote(Buffer& buffer, float startSeconds, const Note& note) {
  const int start = FramesOf(startSeconds);
  buffer.Then([start, note](Buffer& b) { return NoteStep(b, start, note); });
}

void AddNoise(Buffer& buffer, float startSeconds, const NoiseBurst& burst) {
  const int start = FramesOf(startSeconds);
  buffer.Then([start, burst](Buffer& b) { return NoiseStep(b, start, burst); });
}

void AddChord(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, Note note) {
  // The levels add up: three notes at volume 0.5 can reach 1.5. Just hz changes from note to note,
  // so a sweep takes all of them to the same endHz.
  for (float m : midiNotes) {
    note.hz = NoteHz(m);
    AddNote(buffer, startSeconds, note);
  }
}

void AddArpeggio(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, float stepSeconds, Note note) {
  for (size_t i = 0; i < midiNotes.size(); ++i) {
    note.hz = NoteHz(midiNotes[i]);
    // With a step of 0.1 s the third note starts 0.2 s after the first. Notes held longer than the
    // step overlap.
    AddNote(buffer, startSeconds + stepSeconds * static_cast<float>(i), note);
  }
}

// --- whole-buffer processing -----------------------------------------------------------------

EchoLine::EchoLine(float delaySeconds, float feedback, float wet)
    : _line(static_cast<size_t>(std::max(1, FramesOf(delaySeconds))), 0.0f), _feedback(feedback), _wet(wet) {}

// The feedback runs from 0.7 to 0.97; it has to stay below 1 for the echoes to die away.
Room::Room(float size, float wet, int spread) : _feedback(0.7f + 0.27f * std::clamp(size, 0.0f, 1.0f)), _wet(wet) {
  // Mutually prime delays (in samples at 48 kHz) so the echoes don't pile up on one pitch.
  constexpr int kCombs[] = {1214, 1293, 1390, 1476};
  constexpr int kAllPasses[] = {605, 480};
  for (size_t i = 0; i < _combs.size(); ++i) _combs[i].line.assign(static_cast<size_t>(kCombs[i] + spread), 0.0f);
  for (size_t i = 0; i < _allPasses.size(); ++i)
    _allPasses[i].line.assign(static_cast<size_t>(kAllPasses[i] + spread), 0.0f);
}

float Room::Process(float in) {
  constexpr float kDamp = 0.3f;
  // Four combs are summed below, so each gets a quarter of the input.
  const float x = in * 0.25f;
  float y = 0;
  for (Comb& comb : _combs) {
    // The slot is read before it is overwritten, so it holds what was stored one full line length
    // ago.
    const float out = comb.line[comb.at];
    // A one-pole low-pass inside the loop: each repeat comes back duller than the last. Its
    // weights add up to 1, so it adds no gain to the feedback.
    comb.store = out * (1.0f - kDamp) + comb.store * kDamp;
    comb.line[comb.at] = x + comb.store * _feedback;
    comb.at = comb.at + 1 == comb.line.size() ? 0 : comb.at + 1;
    y += out;
  }
  for (AllPass& allPass : _allPasses) {
    const float delayed = allPass.line[allPass.at];
    // Must come before y is replaced: the line takes the all-pass's input, and the next all-pass
    // takes its output.
    allPass.line[allPass.at] = y + delayed * 0.5f;
    allPass.at = allPass.at + 1 == allPass.line.size() ? 0 : allPass.at + 1;
    y = delayed - y;
  }
  return in + y * _wet;
}

namespace {

// Runs one processor per channel over the whole buffer, a chunk of frames at a time; each
// channel's processor sees its samples in order, as a pass over that channel alone would.
template <typename Processor>
Work PerChannelStep(Buffer& buffer, std::vector<Processor> processors) {
  // The processors live in the coroutine's frame, so filter memory and delay lines survive the
  // pauses. There must be one for each channel.
  const int channels = buffer.channels();
  for (int at = 0; at < buffer.frames(); at += kChunk) {
    float* data = buffer.working().data();
    const int to = std::min(buffer.frames(), at + kChunk);
    for (int c = 0; c < channels; ++c) {
      Processor& p = processors[static_cast<size_t>(c)];
      for (int i = at; i < to; ++i) data[i * channels + c] = p.Process(data[i * channels + c]);
    }
    co_await Pause{};
  }
}

Work NormalizeStep(Buffer& buffer, float peak) {
  float now = 0;
  const size_t size = static_cast<size_t>(buffer.frames() * buffer.channels());
  // One chunk of frames in stereo, two in mono.
  constexpr size_t kValues = kChunk * 2;
  for (size_t at = 0; at < size; at += kValues) {
    const float* data = buffer.working().data();
    for (size_t i = at; i < std::min(size, at + kValues); ++i) now = std::max(now, std::abs(data[i]));
    co_await Pause{};
  }
  // A silent buffer stays as it is; there is no gain that would bring it to the peak.
  if (now <= 0) co_return;
  // Works both ways: for a peak of 0.8, a loudest sample of 1.6 is halved and one of 0.2 is raised
  // fourfold.
  const float gain = peak / now;
  for (size_t at = 0; at < size; at += kValues) {
    float* data = buffer.working().data();
    for (size_t i = at; i < std::min(size, at + kValues); ++i) data[i] *= gain;
    co_await Pause{};
  }
}

}  // namespace

void ApplyFilter(Buffer& buffer, FilterMode mode, float cutoffHz, float resonance) {
  buffer.Then([mode, cutoffHz, resonance](Buffer& b) {
    return PerChannelStep(b, std::vector<Filter>(static_cast<size_t>(b.channels()), Filter(mode, cutoffHz, resonance)));
  });
}

void Echo(Buffer& buffer, float delaySeconds, float feedback, float wet) {
  // The buffer does not grow, so repeats that fall past its end are lost; its length has to leave
  // room for them. The same goes for the tail of Reverb.
  buffer.Then([delaySeconds, feedback, wet](Buffer& b) {
    return PerChannelStep(
        b, std::vector<EchoLine>(static_cast<size_t>(b.channels()), EchoLine(delaySeconds, feedback, wet)));
  });
}

void Reverb(Buffer& buffer, float size, float wet) {
  buffer.Then([size, wet](Buffer& b) {
    std::vector<Room> rooms;
    // The right channel is spread a little for width.
    for (int c = 0; c < b.channels(); ++c) rooms.emplace_back(size, wet, c * 25);
    return PerChannelStep(b, std::move(rooms));
  });
}

void Normalize(Buffer& buffer, float peak) {
  buffer.Then([peak](Buffer& b) { return NormalizeStep(b, peak); });
}

namespace {

Work FadeOutStep(Buffer& buffer, float seconds) {
  // A fade longer than the buffer covers all of it, and a length of zero still silences the last
  // frame.
  const int frames = std::min(buffer.frames(), std::max(1, FramesOf(seconds)));
  const int channels = buffer.channels();
  auto& data = buffer.working();
  const int first = buffer.frames() - frames;
  for (int i = 0; i < frames; ++i) {
    // Four frames get 0.75, 0.5, 0.25 and 0: the very last one is exactly silent.
    const float gain = 1.0f - static_cast<float>(i + 1) / frames;
    for (int c = 0; c < channels; ++c) data[static_cast<size_t>((first + i) * channels + c)] *= gain;
  }
  // The loop never pauses, so the fade is a single slice; this statement is what makes the
  // function a coroutine.
  co_return;
}

}  // namespace

void FadeOut(Buffer& buffer, float seconds) {
  // Best queued last, as sounds queued after it are not faded.
  buffer.Then([seconds](Buffer& b) { return FadeOutStep(b, seconds); });
}

std::shared_ptr<const AudioClip> ToClip(std::string name, Buffer&& buffer) {
  const int channels = buffer.channels();
  // data() runs whatever is still queued before the samples are handed over, so this can take the
  // time of the whole recipe. The buffer should not be used for samples afterwards.
  return AudioClip::Create(std::move(name), std::move(buffer.data()), channels, kSampleRate);
}

}  // namespace hc::synth
