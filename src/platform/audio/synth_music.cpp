// The background music: a cheerful 32-second loop in C major at 120 beats a minute. Sixteen bars
// of I-V-vi-IV (C G Am F) with a bouncing bass, off-beat chord stabs, drums, and a lead tune
// that comes back in the second half with a harmony a third below and a sparkling arpeggio.
//
// Each distinct note of an instrument is rendered once and pasted wherever it plays, so the
// whole loop costs a few milliseconds to build. Tails past the end are folded onto the start,
// which makes the loop seamless.

#include <array>
#include <map>
#include <utility>

#include "platform/audio/synth.h"

namespace hc::synth {
namespace {

constexpr float kBeat = 0.5f;  // seconds, at 120 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 16;
constexpr float kLoopSeconds = kBars * kBeatsPerBar * kBeat;
constexpr float kTailSeconds = 2.5f;  // release and echo that fold back onto the start

// The progression, one chord a bar, repeated: C G Am F.
constexpr int kChordCount = 4;
constexpr std::array<float, kChordCount> kBassRoots = {36, 43, 45, 41};
constexpr std::array<std::array<float, 3>, kChordCount> kVoicings = {{
    {60, 64, 67},  // C
    {59, 62, 67},  // G
    {60, 64, 69},  // Am
    {60, 65, 69},  // F
}};

struct MelodyNote {
  float beat;    // from the start of the eight-bar phrase
  float length;  // in beats
  float midi;
};

// Eight bars; the last note (B4) leads back into the C at the top.
constexpr MelodyNote kMelody[] = {
    {0, 1, 76},        {1, 0.5f, 79},  {1.5f, 0.5f, 76},  {2, 1, 72},        {3, 0.5f, 74},     {3.5f, 0.5f, 76},
    {4, 1, 74},        {5, 0.5f, 71},  {5.5f, 0.5f, 74},  {6, 1.5f, 79},     {8, 0.5f, 72},     {8.5f, 0.5f, 76},
    {9, 1, 81},        {10, 0.5f, 79}, {10.5f, 0.5f, 76}, {11, 1, 72},       {12, 1, 77},       {13, 0.5f, 76},
    {13.5f, 0.5f, 74}, {14, 2, 72},    {16, 0.5f, 76},    {16.5f, 0.5f, 76}, {17, 1, 79},       {18, 1, 84},
    {19, 1, 79},       {20, 1, 83},    {21, 0.5f, 81},    {21.5f, 0.5f, 79}, {22, 2, 74},       {24, 0.5f, 72},
    {24.5f, 0.5f, 74}, {25, 1, 76},    {26, 1, 81},       {27, 0.5f, 79},    {27.5f, 0.5f, 76}, {28, 1, 77},
    {29, 1, 81},       {30, 1.5f, 79}, {31.5f, 0.5f, 71},
};
constexpr float kPhraseBeats = 32;

// The note two steps down the C major scale: the harmony a third below.
float ThirdBelow(float midi) {
  constexpr int kScale[] = {0, 2, 4, 5, 7, 9, 11};
  const int note = static_cast<int>(midi);
  const int octave = note / 12;
  const int pc = note % 12;
  int degree = 0;
  while (degree < 6 && kScale[degree + 1] <= pc) ++degree;
  int down = degree - 2, shift = 0;
  if (down < 0) {
    down += 7;
    shift = -12;
  }
  return static_cast<float>(octave * 12 + kScale[down] + shift);
}

float BarStart(int bar) { return static_cast<float>(bar * kBeatsPerBar) * kBeat; }

// --- instruments: one rendered sample per distinct note --------------------------------------

Buffer Kick() {
  Buffer b(0.35f);
  AddNote(b, 0, [] {
    Note n;
    n.hz = 150;
    n.endHz = 42;
    n.gate = 0;
    n.volume = 1.0f;
    n.envelope = {0.001f, 0.28f, 0, 0.05f};
    return n;
  }());
  NoiseBurst click;
  click.mode = FilterMode::LowPass;
  click.cutoffHz = 3000;
  click.gate = 0;
  click.volume = 0.3f;
  click.envelope = {0.0005f, 0.006f, 0, 0.002f};
  AddNoise(b, 0, click);
  return b;
}

Buffer Snare() {
  Buffer b(0.25f);
  Note head;
  head.wave = Wave::Triangle;
  head.hz = 200;
  head.endHz = 160;
  head.gate = 0;
  head.volume = 0.5f;
  head.envelope = {0.001f, 0.07f, 0, 0.02f};
  AddNote(b, 0, head);
  NoiseBurst wires;
  wires.mode = FilterMode::BandPass;
  wires.cutoffHz = 3000;
  wires.endCutoffHz = 2000;
  wires.resonance = 0.1f;
  wires.gate = 0;
  wires.volume = 0.7f;
  wires.envelope = {0.001f, 0.14f, 0, 0.04f};
  wires.seed = 3;
  AddNoise(b, 0, wires);
  return b;
}

Buffer HiHat(float decay) {
  Buffer b(decay + 0.05f);
  NoiseBurst hat;
  hat.mode = FilterMode::HighPass;
  hat.cutoffHz = 7500;
  hat.gate = 0;
  hat.volume = 0.5f;
  hat.envelope = {0.0005f, decay, 0, decay * 0.3f};
  hat.seed = 5;
  AddNoise(b, 0, hat);
  return b;
}

Buffer BassNote(float midi) {
  Buffer b(0.32f);
  Note n;
  n.wave = Wave::Triangle;
  n.hz = NoteHz(midi);
  n.gate = 0.19f;
  n.volume = 0.8f;
  n.envelope = {0.004f, 0.08f, 0.7f, 0.06f};
  AddNote(b, 0, n);
  n.wave = Wave::Square;
  n.volume = 0.18f;
  AddNote(b, 0, n);
  ApplyFilter(b, FilterMode::LowPass, 1100, 0.35f);
  return b;
}

Buffer ChordStab(const std::array<float, 3>& voicing) {
  Buffer b(0.25f);
  Note n;
  n.wave = Wave::Square;
  n.duty = 0.25f;
  n.gate = 0.1f;
  n.volume = 0.22f;
  n.envelope = {0.003f, 0.08f, 0.45f, 0.06f};
  AddChord(b, 0, voicing, n);
  n.wave = Wave::Saw;
  n.volume = 0.12f;
  for (float m : voicing) {
    n.hz = NoteHz(m) * 1.004f;  // a hair sharp: a wider, warmer chord
    AddNote(b, 0, n);
  }
  ApplyFilter(b, FilterMode::LowPass, 2800, 0.2f);
  return b;
}

Buffer LeadNote(float midi, float beats, float volume) {
  const float gate = beats * kBeat * 0.9f;
  Buffer b(gate + 0.15f);
  Note n;
  n.wave = Wave::Square;
  n.hz = NoteHz(midi);
  n.gate = gate;
  n.volume = 0.3f * volume;
  n.envelope = {0.01f, 0.12f, 0.65f, 0.1f};
  n.vibratoHz = 5.5f;
  n.vibratoCents = 9;
  AddNote(b, 0, n);
  n.wave = Wave::Triangle;
  n.volume = 0.45f * volume;
  AddNote(b, 0, n);
  ApplyFilter(b, FilterMode::LowPass, 4200, 0.2f);
  return b;
}

Buffer Sparkle(float midi) {
  Buffer b(0.35f);
  Note n;
  n.wave = Wave::Triangle;
  n.hz = NoteHz(midi);
  n.gate = 0;
  n.volume = 0.35f;
  n.envelope = {0.002f, 0.25f, 0, 0.05f};
  AddNote(b, 0, n);
  return b;
}

// Rendered notes by key, each made on first use.
template <typename Key>
class NoteCache {
 public:
  template <typename Make>
  const Buffer& Get(const Key& key, Make make) {
    auto it = _notes.find(key);
    if (it == _notes.end()) it = _notes.emplace(key, make()).first;
    return it->second;
  }

 private:
  std::map<Key, Buffer> _notes;
};

}  // namespace

Buffer RenderMusic() {
  constexpr float kTotal = kLoopSeconds + kTailSeconds;
  Buffer drums(kTotal), bass(kTotal), chords(kTotal), lead(kTotal), harmony(kTotal), sparkle(kTotal);

  const Buffer kick = Kick(), snare = Snare(), closedHat = HiHat(0.035f), openHat = HiHat(0.16f);
  NoteCache<float> bassNotes, sparkles;
  NoteCache<int> stabs;
  NoteCache<std::pair<float, float>> leadNotes, harmonyNotes;

  constexpr float kEighth = kBeat / 2;
  for (int bar = 0; bar < kBars; ++bar) {
    const float t0 = BarStart(bar);
    const int chord = bar % kChordCount;
    const bool fillBar = bar % 8 == 7;
    const bool secondHalf = bar >= kBars / 2;

    // Drums: kick on 1 and 3 (and a push before the next bar), snare on 2 and 4, eighth hats.
    for (int e = 0; e < 8; ++e) {
      const float t = t0 + e * kEighth;
      if (e == 0 || e == 4 || (e == 7 && bar % 2 == 1)) drums.Mix(kick, t, 0.9f);
      if ((e == 2 || e == 6) && !(fillBar && e == 6)) drums.Mix(snare, t, 0.6f);
      const bool open = e == 7 && !fillBar;
      drums.Mix(open ? openHat : closedHat, t, e % 2 == 0 ? 0.35f : 0.22f);
    }
    if (fillBar) {  // a snare run into the next phrase
      for (int s = 0; s < 4; ++s) drums.Mix(snare, t0 + 3 * kBeat + s * kEighth / 2, 0.35f + 0.1f * s);
    }

    // Bass: root, root, octave, root, fifth, root, octave, fifth.
    constexpr float kBassSteps[] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int e = 0; e < 8; ++e) {
      const float midi = kBassRoots[static_cast<size_t>(chord)] + kBassSteps[e];
      bass.Mix(bassNotes.Get(midi, [&] { return BassNote(midi); }), t0 + e * kEighth, e % 2 == 0 ? 1.0f : 0.8f);
    }

    // Chord stabs on the off-beats.
    const Buffer& stab = stabs.Get(chord, [&] { return ChordStab(kVoicings[static_cast<size_t>(chord)]); });
    for (int e = 1; e < 8; e += 2) chords.Mix(stab, t0 + e * kEighth);

    // Sparkle: the chord broken upwards in eighths, second half only.
    if (secondHalf) {
      const auto& v = kVoicings[static_cast<size_t>(chord)];
      const float run[] = {v[0] + 12, v[1] + 12, v[2] + 12, v[1] + 12};
      for (int e = 0; e < 8; ++e) {
        const float midi = run[e % 4];
        sparkle.Mix(sparkles.Get(midi, [&] { return Sparkle(midi); }), t0 + e * kEighth);
      }
    }
  }

  // The tune, twice; the second time with its harmony.
  for (int phrase = 0; phrase < 2; ++phrase) {
    const float p0 = phrase * kPhraseBeats * kBeat;
    for (const MelodyNote& m : kMelody) {
      const float at = p0 + m.beat * kBeat;
      const auto key = std::make_pair(m.midi, m.length);
      lead.Mix(leadNotes.Get(key, [&] { return LeadNote(m.midi, m.length, 1.0f); }), at);
      if (phrase == 1) {
        const float below = ThirdBelow(m.midi);
        harmony.Mix(harmonyNotes.Get(std::make_pair(below, m.length), [&] { return LeadNote(below, m.length, 0.5f); }),
                    at);
      }
    }
  }
  // A dotted-eighth echo makes the lead bounce along with the beat.
  Echo(lead, kBeat * 0.75f, 0.3f, 0.25f);

  Buffer mix(kTotal, 2);
  mix.Mix(chords, 0, 0.55f, -0.35f);
  mix.Mix(lead, 0, 0.8f, 0.1f);
  mix.Mix(harmony, 0, 0.6f, -0.25f);
  mix.Mix(sparkle, 0, 0.35f, 0.5f);
  Reverb(mix, 0.45f, 0.2f);
  mix.Mix(bass, 0, 0.75f);
  mix.Mix(drums, 0, 0.7f, 0.05f);
  FoldLoop(mix, kLoopSeconds);
  Normalize(mix, 0.6f);
  return mix;
}

}  // namespace hc::synth
