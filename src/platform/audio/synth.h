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
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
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
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.08f;
  float At(float t, float gate) const;
  // The time the note is held for a gate.
  float Held(float gate) const { return std::max(gate, attack + (sustain <= 0 ? decay : 0.0f)); }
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

// Samples being built; notes and noise add into it.
class Buffer {
 public:
  explicit Buffer(float seconds, int channels = 1);
  int channels() const { return _channels; }
  int frames() const { return static_cast<int>(_data.size()) / _channels; }
  float seconds() const { return static_cast<float>(frames()) / kSampleRate; }
  std::vector<float>& data() { return _data; }
  const std::vector<float>& data() const { return _data; }
  // Adds a mono signal at a frame, panned (-1 left .. 1 right) when the buffer is stereo.
  void Add(int frame, float value, float pan = 0);
  // Adds another buffer's mono samples (its first channel) starting at startSeconds.
  void Mix(const Buffer& other, float startSeconds, float gain = 1, float pan = 0);
  float Peak() const;

 private:
  int _channels;
  std::vector<float> _data;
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
// Adds what lies past loopSeconds back onto the start and cuts the buffer there, so a loop
// carries its own release and echo tails across the seam.
void FoldLoop(Buffer& buffer, float loopSeconds);

std::shared_ptr<const AudioClip> ToClip(std::string name, Buffer&& buffer);

// --- recipes ---------------------------------------------------------------------------------

// The effect recipes: one named after each sound effect id of the game, in id order ("Button" ..
// "TileActivated"), then second takes of the busiest effects ("Coins2", "Hit2", "Slash2", "Swipe2").
std::span<const std::string_view> EffectRecipeNames();
// The background music loop.
constexpr std::string_view kMusicRecipe = "Music";
bool HasRecipe(std::string_view name);
// Renders a recipe (an effect name or kMusicRecipe) to a clip named after it, now; null (logged)
// for an unknown name.
std::shared_ptr<const AudioClip> RenderRecipe(std::string_view name);
// The same clip, deferred: rendered the first time it is used (see AudioClip::CreateDeferred).
std::shared_ptr<const AudioClip> DeferRecipe(std::string_view name);

}  // namespace hc::synth
