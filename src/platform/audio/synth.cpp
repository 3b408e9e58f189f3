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
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i) t[static_cast<size_t>(i)] = std::sin(kTwoPi * i / kSineTableSize);
    return t;
  }();
  const double x = phase * kSineTableSize;
  const int i = static_cast<int>(x) & (kSineTableSize - 1);
  const float f = static_cast<float>(x - std::floor(x));
  return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
}

// The band-limiting correction at a waveform's jump (polynomial BLEP), so high notes don't alias.
float PolyBlep(double t, double dt) {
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

int FramesOf(float seconds) { return std::max(0, static_cast<int>(std::lround(seconds * kSampleRate))); }

}  // namespace

float NoteHz(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

// --- oscillator and envelope -----------------------------------------------------------------

float Oscillator::Next(float hz) {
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
      double falling = _phase + 1.0 - _duty;
      if (falling >= 1.0) falling -= 1.0;
      out -= PolyBlep(falling, dt);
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

float Envelope::At(float t, float gate) const {
  const auto held = [&](float x) {
    if (x < attack) return attack > 0 ? x / attack : 1.0f;
    x -= attack;
    if (x < decay) return 1.0f - (1.0f - sustain) * (x / decay);
    return sustain;
  };
  if (t < 0) return 0;
  gate = Held(gate);
  if (t < gate) return held(t);
  const float r = t - gate;
  if (r >= release) return 0;
  const float left = 1.0f - r / release;
  return held(gate) * left * left;  // a curved release sounds like a string dying away
}

// --- filter ----------------------------------------------------------------------------------

Filter::Filter(FilterMode mode, float cutoffHz, float resonance)
    : _mode(mode), _k(std::max(0.02f, 2.0f - 2.0f * std::clamp(resonance, 0.0f, 1.0f))) {
  SetCutoff(cutoffHz);
}

void Filter::SetCutoff(float hz) {
  hz = std::clamp(hz, 10.0f, 0.49f * kSampleRate);
  _g = std::tan(std::numbers::pi_v<float> * hz / kSampleRate);
  _a1 = 1.0f / (1.0f + _g * (_g + _k));
  _a2 = _g * _a1;
  _a3 = _g * _a2;
}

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

// --- buffer ----------------------------------------------------------------------------------

Buffer::Buffer(float seconds, int channels)
    : _channels(std::clamp(channels, 1, 2)), _data(static_cast<size_t>(FramesOf(seconds) * _channels), 0.0f) {}

void Buffer::Add(int frame, float value, float pan) {
  if (frame < 0 || frame >= frames()) return;
  if (_channels == 1) {
    _data[static_cast<size_t>(frame)] += value;
    return;
  }
  const size_t i = static_cast<size_t>(frame) * 2;
  _data[i] += value * (pan > 0 ? 1.0f - pan : 1.0f);
  _data[i + 1] += value * (pan < 0 ? 1.0f + pan : 1.0f);
}

void Buffer::Mix(const Buffer& other, float startSeconds, float gain, float pan) {
  // The music pastes thousands of notes: one tight loop per layout instead of Add per sample.
  const int start = FramesOf(startSeconds);
  const int first = std::max(0, -start);
  const int n = std::min(other.frames(), frames() - start);
  if (n <= first) return;
  const float* from = other._data.data();
  const size_t step = static_cast<size_t>(other.channels());
  if (_channels == 1) {
    float* to = _data.data() + start;
    for (int i = first; i < n; ++i) to[i] += from[static_cast<size_t>(i) * step] * gain;
    return;
  }
  const float left = gain * (pan > 0 ? 1.0f - pan : 1.0f);
  const float right = gain * (pan < 0 ? 1.0f + pan : 1.0f);
  float* to = _data.data() + static_cast<size_t>(start) * 2;
  for (int i = first; i < n; ++i) {
    const float v = from[static_cast<size_t>(i) * step];
    to[2 * i] += v * left;
    to[2 * i + 1] += v * right;
  }
}

float Buffer::Peak() const {
  float peak = 0;
  for (float v : _data) peak = std::max(peak, std::abs(v));
  return peak;
}

// --- notes and noise -------------------------------------------------------------------------

void AddNote(Buffer& buffer, float startSeconds, const Note& note) {
  const int start = FramesOf(startSeconds);
  const int frames = FramesOf(note.envelope.Length(note.gate));
  if (frames == 0) return;
  Oscillator osc(note.wave, note.duty, note.seed);
  double hz = note.hz;
  const double ratio = note.endHz > 0 ? std::pow(static_cast<double>(note.endHz) / note.hz, 1.0 / frames) : 1.0;
  const double vibratoStep = static_cast<double>(note.vibratoHz) / kSampleRate;
  const float vibratoDepth = note.vibratoCents * (std::numbers::ln2_v<float> / 1200.0f);
  double vibratoPhase = 0;
  const int end = std::min(frames, buffer.frames() - start);
  // Written straight into the buffer with the pan worked out once: this loop makes most of the
  // music.
  const int channels = buffer.channels();
  const float left = note.volume * (channels == 2 && note.pan > 0 ? 1.0f - note.pan : 1.0f);
  const float right = note.volume * (note.pan < 0 ? 1.0f + note.pan : 1.0f);
  float* out = buffer.data().data();
  for (int i = std::max(0, -start); i < end; ++i) {
    float f = static_cast<float>(hz);
    if (vibratoDepth > 0) {
      f *= 1.0f + vibratoDepth * Sine01(vibratoPhase);
      vibratoPhase += vibratoStep;
      if (vibratoPhase >= 1.0) vibratoPhase -= 1.0;
    }
    const float t = static_cast<float>(i) / kSampleRate;
    const float v = osc.Next(f) * note.envelope.At(t, note.gate);
    hz *= ratio;
    if (channels == 1) {
      out[start + i] += v * left;
    } else {
      out[2 * (start + i)] += v * left;
      out[2 * (start + i) + 1] += v * right;
    }
  }
}

void AddNoise(Buffer& buffer, float startSeconds, const NoiseBurst& burst) {
  const int start = FramesOf(startSeconds);
  const int frames = FramesOf(burst.envelope.Length(burst.gate));
  if (frames == 0) return;
  NoiseSource noise(burst.seed);
  Filter filter(burst.mode, burst.cutoffHz, burst.resonance);
  const bool sweep = burst.endCutoffHz > 0;
  const double ratio = sweep ? std::pow(static_cast<double>(burst.endCutoffHz) / burst.cutoffHz, 1.0 / frames) : 1.0;
  double cutoff = burst.cutoffHz;
  const int end = std::min(frames, buffer.frames() - start);
  for (int i = 0; i < end; ++i) {
    // A new cutoff costs a tangent: every 16 samples is smooth enough for a sweep.
    if (sweep && (i & 15) == 0) filter.SetCutoff(static_cast<float>(cutoff));
    cutoff *= ratio;
    const float x = filter.Process(noise.Next());
    if (start + i < 0) continue;
    const float t = static_cast<float>(i) / kSampleRate;
    buffer.Add(start + i, x * burst.envelope.At(t, burst.gate) * burst.volume, burst.pan);
  }
}

void AddChord(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, Note note) {
  for (float m : midiNotes) {
    note.hz = NoteHz(m);
    AddNote(buffer, startSeconds, note);
  }
}

void AddArpeggio(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, float stepSeconds, Note note) {
  for (size_t i = 0; i < midiNotes.size(); ++i) {
    note.hz = NoteHz(midiNotes[i]);
    AddNote(buffer, startSeconds + stepSeconds * static_cast<float>(i), note);
  }
}

// --- whole-buffer processing -----------------------------------------------------------------

void ApplyFilter(Buffer& buffer, FilterMode mode, float cutoffHz, float resonance) {
  const int channels = buffer.channels();
  auto& data = buffer.data();
  for (int c = 0; c < channels; ++c) {
    Filter filter(mode, cutoffHz, resonance);
    for (size_t i = static_cast<size_t>(c); i < data.size(); i += static_cast<size_t>(channels))
      data[i] = filter.Process(data[i]);
  }
}

void Echo(Buffer& buffer, float delaySeconds, float feedback, float wet) {
  const int delay = std::max(1, FramesOf(delaySeconds));
  const int channels = buffer.channels();
  auto& data = buffer.data();
  std::vector<float> line(static_cast<size_t>(delay));
  for (int c = 0; c < channels; ++c) {
    std::fill(line.begin(), line.end(), 0.0f);
    size_t at = 0;
    for (size_t i = static_cast<size_t>(c); i < data.size(); i += static_cast<size_t>(channels)) {
      const float delayed = line[at];
      line[at] = data[i] + delayed * feedback;
      data[i] += delayed * wet;
      at = at + 1 == line.size() ? 0 : at + 1;
    }
  }
}

namespace {

// A damped comb filter of the reverb.
struct Comb {
  std::vector<float> line;
  size_t at = 0;
  float store = 0;
  float Process(float x, float feedback, float damp) {
    const float out = line[at];
    store = out * (1.0f - damp) + store * damp;
    line[at] = x + store * feedback;
    at = at + 1 == line.size() ? 0 : at + 1;
    return out;
  }
};

struct AllPass {
  std::vector<float> line;
  size_t at = 0;
  float Process(float x) {
    const float delayed = line[at];
    line[at] = x + delayed * 0.5f;
    at = at + 1 == line.size() ? 0 : at + 1;
    return delayed - x;
  }
};

}  // namespace

void Reverb(Buffer& buffer, float size, float wet) {
  // Mutually prime delays (in samples at 48 kHz) so the echoes don't pile up on one pitch; the
  // right channel is spread a little for width.
  constexpr int kCombs[] = {1214, 1293, 1390, 1476};
  constexpr int kAllPasses[] = {605, 480};
  const float feedback = 0.7f + 0.27f * std::clamp(size, 0.0f, 1.0f);
  constexpr float kDamp = 0.3f;
  const int channels = buffer.channels();
  auto& data = buffer.data();
  for (int c = 0; c < channels; ++c) {
    const int spread = c * 25;
    std::array<Comb, 4> combs;
    std::array<AllPass, 2> allPasses;
    for (size_t i = 0; i < combs.size(); ++i) combs[i].line.assign(static_cast<size_t>(kCombs[i] + spread), 0.0f);
    for (size_t i = 0; i < allPasses.size(); ++i)
      allPasses[i].line.assign(static_cast<size_t>(kAllPasses[i] + spread), 0.0f);
    for (size_t i = static_cast<size_t>(c); i < data.size(); i += static_cast<size_t>(channels)) {
      const float x = data[i] * 0.25f;
      float y = 0;
      for (auto& comb : combs) y += comb.Process(x, feedback, kDamp);
      for (auto& allPass : allPasses) y = allPass.Process(y);
      data[i] += y * wet;
    }
  }
}

void Normalize(Buffer& buffer, float peak) {
  const float now = buffer.Peak();
  if (now <= 0) return;
  const float gain = peak / now;
  for (float& v : buffer.data()) v *= gain;
}

void FadeOut(Buffer& buffer, float seconds) {
  const int frames = std::min(buffer.frames(), std::max(1, FramesOf(seconds)));
  const int channels = buffer.channels();
  auto& data = buffer.data();
  const int first = buffer.frames() - frames;
  for (int i = 0; i < frames; ++i) {
    const float gain = 1.0f - static_cast<float>(i + 1) / frames;
    for (int c = 0; c < channels; ++c) data[static_cast<size_t>((first + i) * channels + c)] *= gain;
  }
}

void FoldLoop(Buffer& buffer, float loopSeconds) {
  const size_t loop = static_cast<size_t>(FramesOf(loopSeconds) * buffer.channels());
  auto& data = buffer.data();
  if (loop == 0 || loop >= data.size()) return;
  for (size_t i = loop; i < data.size(); ++i) data[i % loop] += data[i];
  data.resize(loop);
}

std::shared_ptr<const AudioClip> ToClip(std::string name, Buffer&& buffer) {
  const int channels = buffer.channels();
  return AudioClip::Create(std::move(name), std::move(buffer.data()), channels, kSampleRate);
}

}  // namespace hc::synth
