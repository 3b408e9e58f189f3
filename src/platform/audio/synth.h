#pragma once
// The procedural synthesiser: the game ships no audio files, so every effect and the music loop
// are rendered from short recipes when the game starts.
//
// Building blocks work on a Buffer (float, 48 kHz, mono or stereo): notes from band-limited
// oscillators with ADSR envelopes, pitch sweeps and vibrato, filtered noise bursts, chords and
// arpeggios, state-variable filters, echo and a small reverb. RenderRecipe turns a named recipe
// into a clip. Noise comes from a generator of the synthesiser's own, so making the sounds never
// moves the game's seeded random sequence.

#include <algorithm>
#include <array>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace hc::synth {

constexpr int kSampleRate = AudioClip::kDefaultFrequency;

// Frequency of a MIDI note number (69 is A4 = 440 Hz).
float NoteHz(float midiNote);

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// Small deterministic white noise in -1..1.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed = 0x9E3779B9u) : _state(seed ? seed : 1) {}
  float Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(static_cast<int32_t>(_state)) * (1.0f / 2147483648.0f);
  }
  // Uniform in lo..hi.
  float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

 private:
  uint32_t _state;
};

// One oscillator with its phase; frequency may change every sample.
class Oscillator {
 public:
  explicit Oscillator(Wave wave, float duty = 0.5f, uint32_t seed = 1) : _wave(wave), _duty(duty), _noise(seed) {}
  // The next sample at frequency hz, in -1..1.
  float Next(float hz);

 private:
  Wave _wave;
  float _duty;
  double _phase = 0;
  NoiseSource _noise;
};

// Attack, decay and release in seconds, sustain as a level 0..1. The note is held for its gate
// time, then released from wherever the envelope stands. A gate never cuts the attack short, and
// with no sustain (a struck sound: a pluck, a bell, a drum) it never cuts the decay either, so a
// gate of 0 means "strike and let ring".
//
// Every onset is a smooth rise from silence over at least kMinAttack, whatever attack is asked
// for: a faster rise is heard as a click at the start of the note (a broadband tick that shows
// as a line down the spectrogram at every note of the music), not as a sharper attack.
struct Envelope {
  static constexpr float kMinAttack = 0.002f;  // seconds
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.08f;
  float At(float t, float gate) const;
  // The attack the envelope really has.
  float Attack() const { return std::max(attack, kMinAttack); }
  // The time the note is held for a gate.
  float Held(float gate) const { return std::max(gate, Attack() + (sustain <= 0 ? decay : 0.0f)); }
  float Length(float gate) const { return Held(gate) + release; }
};

enum class FilterMode { LowPass, BandPass, HighPass };

// A state-variable filter (trapezoidal form): stable for any cutoff below Nyquist, and the cutoff
// can move every sample for sweeps. resonance 0..1 (0.5 is gentle, near 1 rings).
class Filter {
 public:
  Filter(FilterMode mode, float cutoffHz, float resonance = 0.3f);
  void SetCutoff(float hz);
  float Process(float x);

 private:
  FilterMode _mode;
  float _k;
  float _g = 0, _a1 = 0, _a2 = 0, _a3 = 0;
  float _ic1 = 0, _ic2 = 0;
};

// A piece of synthesis that can stop between slices: a coroutine resumed by Step until it ends.
class Work {
 public:
  struct promise_type {
    Work get_return_object() { return Work(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Work() = default;
  Work(Work&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Work& operator=(Work&& other) noexcept;
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  ~Work();

  // Runs to the next pause; false once the work has ended (or there is none).
  bool Step();
  explicit operator bool() const { return _handle && !_handle.done(); }

 private:
  explicit Work(std::coroutine_handle<promise_type> handle) : _handle(handle) {}
  std::coroutine_handle<promise_type> _handle;
};

// Samples being built. The building blocks below do not run when they are called: each one is
// queued on the buffer, and the queue runs when the samples are asked for (data, Peak), or a
// slice of about AudioClip::kSliceFrames frames at a time through Step. So a recipe is written
// as plain calls, yet its clip can be made over several frames, and its length and channels are
// known before any sample is.
class Buffer {
 public:
  // A queued step: the work it does on the buffer, started when its turn comes.
  using Op = std::function<Work(Buffer&)>;

  explicit Buffer(float seconds, int channels = 1);
  // Copying or moving runs the step in progress to its end first (it works on this buffer); the
  // steps not started yet go along.
  Buffer(const Buffer& other);
  Buffer(Buffer&& other) noexcept;
  Buffer& operator=(const Buffer& other);
  Buffer& operator=(Buffer&& other) noexcept;
  ~Buffer();

  int channels() const { return _channels; }
  int frames() const { return _frames; }
  float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
  // The samples, with every queued step done.
  std::vector<float>& data();
  const std::vector<float>& data() const;
  // Adds a mono signal at a frame now, panned (-1 left .. 1 right) when the buffer is stereo.
  void Add(int frame, float value, float pan = 0);
  // Queues adding another buffer's mono samples (its first channel) starting at startSeconds.
  void Mix(const Buffer& other, float startSeconds, float gain = 1, float pan = 0);
  float Peak() const;

  // Queues a step.
  void Then(Op op);
  // The samples as they stand, for the steps themselves (which run inside Step).
  std::vector<float>& working() {
    Allocate();
    return _data;
  }
  // Does one slice of the queued work; false once none is left.
  bool Step();
  bool isDone() const { return _next == _ops.size() && !_current; }
  // Runs every queued step.
  void Finish() const;

 private:
  void Allocate() const;
  void FinishCurrent() const;

  int _channels;
  int _frames;
  mutable std::vector<float> _data;  // allocated when the first step runs
  mutable bool _allocated = false;
  mutable std::vector<Op> _ops;
  mutable size_t _next = 0;
  mutable Work _current;
};

// The state of a feedback delay, one sample at a time: each repeat comes delay frames later,
// feedback times softer.
class EchoLine {
 public:
  EchoLine(float delaySeconds, float feedback, float wet);
  float Process(float x) {
    const float delayed = _line[_at];
    _line[_at] = x + delayed * _feedback;
    _at = _at + 1 == _line.size() ? 0 : _at + 1;
    return x + delayed * _wet;
  }

 private:
  std::vector<float> _line;
  size_t _at = 0;
  float _feedback;
  float _wet;
};

// The state of the small room of Reverb for one channel, one sample at a time.
class Room {
 public:
  // size 0..1 scales the decay; spread lengthens the delays a little (for the right channel).
  Room(float size, float wet, int spread);
  float Process(float x);

 private:
  struct Comb {
    std::vector<float> line;
    size_t at = 0;
    float store = 0;
  };
  struct AllPass {
    std::vector<float> line;
    size_t at = 0;
  };
  std::array<Comb, 4> _combs;
  std::array<AllPass, 2> _allPasses;
  float _feedback;
  float _wet;
};

// A note: an oscillator under an envelope, with an optional exponential pitch sweep and vibrato.
struct Note {
  Wave wave = Wave::Sine;
  float hz = 440;
  float endHz = 0;    // sweep target at the end of the note (gate plus release); 0: no sweep
  float gate = 0.2f;  // seconds held before the release
  float volume = 0.5f;
  Envelope envelope;
  float duty = 0.5f;       // for Square
  float vibratoHz = 0;     // vibrato rate
  float vibratoCents = 0;  // vibrato depth
  float pan = 0;           // -1..1 in a stereo buffer
  uint32_t seed = 1;       // for Noise
};
void AddNote(Buffer& buffer, float startSeconds, const Note& note);

// Filtered white noise under an envelope; the cutoff sweeps exponentially from cutoffHz to
// endCutoffHz (0: no sweep) over the burst.
struct NoiseBurst {
  float gate = 0.1f;
  float volume = 0.5f;
  Envelope envelope{0.002f, 0.05f, 0.3f, 0.1f};
  FilterMode mode = FilterMode::LowPass;
  float cutoffHz = 4000;
  float endCutoffHz = 0;
  float resonance = 0.3f;
  float pan = 0;
  uint32_t seed = 7;
};
void AddNoise(Buffer& buffer, float startSeconds, const NoiseBurst& burst);

// The same note shape at several MIDI notes at once.
void AddChord(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, Note note);
// The notes one after another, stepSeconds apart, each held for note.gate.
void AddArpeggio(Buffer& buffer, float startSeconds, std::span<const float> midiNotes, float stepSeconds, Note note);

// Whole-buffer processing.
void ApplyFilter(Buffer& buffer, FilterMode mode, float cutoffHz, float resonance = 0.3f);
// A feedback delay: each repeat comes delaySeconds later, feedback times softer.
void Echo(Buffer& buffer, float delaySeconds, float feedback, float wet);
// A small room: parallel damped combs into series all-passes. size 0..1 scales the decay.
void Reverb(Buffer& buffer, float size, float wet);
// Scales so the loudest sample is peak.
void Normalize(Buffer& buffer, float peak);
// Ramps the last seconds down to silence, so a clip never ends on a click.
void FadeOut(Buffer& buffer, float seconds);

std::shared_ptr<const AudioClip> ToClip(std::string name, Buffer&& buffer);

// --- recipes ---------------------------------------------------------------------------------

// The effect recipes: one named after each sound effect id of the game, in id order ("Button" ..
// "TileLoss"), then second takes of the busiest effects ("Coins2", "Hit2", "Slash2", "Swipe2").
std::span<const std::string_view> EffectRecipeNames();
// The background music loop.
constexpr std::string_view kMusicRecipe = "Music";
bool HasRecipe(std::string_view name);
// Renders a recipe (an effect name or kMusicRecipe) to a clip named after it, now; null (logged)
// for an unknown name.
std::shared_ptr<const AudioClip> RenderRecipe(std::string_view name);
// The same clip, made later (see AudioClip): an effect is a deferred clip of known shape whose
// recipe runs a slice at a time; the music is a progressive clip, playable at once.
std::shared_ptr<const AudioClip> DeferRecipe(std::string_view name);

// The music as a renderer, front to back, for the progressive clip (synth_music.cpp).
AudioClip::Shape MusicShape();
std::unique_ptr<AudioClip::Renderer> StreamMusic();

}  // namespace hc::synth
