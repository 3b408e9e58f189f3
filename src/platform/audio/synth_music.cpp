// The background music: a cheerful 32-second loop in C major at 120 beats a minute. Sixteen bars
// of I-V-vi-IV (C G Am F) with a bouncing bass, off-beat chord stabs, drums, and a lead tune
// that comes back in the second half with a harmony a third below and a sparkling arpeggio.
//
// Each distinct note of an instrument is rendered once and pasted wherever it plays. The loop is
// made front to back, a slice at a time, so it can play while it is being made: each instrument
// plays onto its own bus, the lead through an echo, the tuned parts through a room, and the
// slice comes out mixed. The seam is seamless because the stream starts a little before the top
// with the end of the loop playing into it, as when it comes round: the tails of the last notes
// ring on into the first bars, and the echo and room are already full when the loop begins.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "platform/audio/synth.h"

namespace hc::synth {
namespace {

constexpr float kBeat = 0.5f;  // seconds, at 120 beats a minute
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 16;
constexpr float kLoopSeconds = kBars * kBeatsPerBar * kBeat;
// How far before the top the stream starts: longer than the longest note, and the echo (down
// 0.3 every 0.375 s) and the room have died away to below hearing over it, so the state they
// carry into the loop is the state they have when it comes round.
constexpr float kWarmSeconds = 1.5f;
constexpr int kLoopFrames = static_cast<int>(kLoopSeconds * kSampleRate);
constexpr int kWarmFrames = static_cast<int>(kWarmSeconds * kSampleRate);
// The level of the whole mix, set so the loudest moment of the loop sits near 0.6 of full scale.
constexpr float kMasterGain = 0.318f;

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

// The instruments and their levels and pans on the mix.
enum Bus { kDrums, kBass, kChords, kLead, kHarmony, kSparkle, kBusCount };

struct Pan {
  float left, right;
};
constexpr Pan PanOf(float gain, float pan) {
  return {gain * (pan > 0 ? 1.0f - pan : 1.0f), gain * (pan < 0 ? 1.0f + pan : 1.0f)};
}
constexpr Pan kChordsPan = PanOf(0.55f, -0.35f), kLeadPan = PanOf(0.8f, 0.1f), kHarmonyPan = PanOf(0.6f, -0.25f),
              kSparklePan = PanOf(0.35f, 0.5f), kBassPan = PanOf(0.75f, 0), kDrumsPan = PanOf(0.7f, 0.05f);

int FramesAt(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

class MusicStream : public AudioClip::Renderer {
 public:
  MusicStream();
  int Render(float* out, int maxFrames) override;

 private:
  struct Event {
    int start;  // frame on the stream, which runs from -kWarmFrames to kLoopFrames
    int bus;
    int note;
    float gain;
  };
  template <typename Key, typename Make>
  int NoteOf(std::map<Key, int>& cache, const Key& key, Make make) {
    auto it = cache.find(key);
    if (it == cache.end()) {
      it = cache.emplace(key, static_cast<int>(_notes.size())).first;
      _notes.push_back(make());
    }
    return it->second;
  }
  void Play(int bus, float seconds, int note, float gain = 1) {
    _events.push_back({FramesAt(seconds), bus, note, gain});
  }
  void Score();

  // Rendered notes (their steps queued, made when first needed).
  std::vector<Buffer> _notes;
  std::vector<Event> _events;  // by start
  size_t _nextEvent = 0;
  std::vector<size_t> _sounding;
  int _time = -kWarmFrames;
  EchoLine _echo{kBeat * 0.75f, 0.3f, 0.25f};  // a dotted-eighth echo bounces the lead along
  Room _roomLeft{0.45f, 0.2f, 0}, _roomRight{0.45f, 0.2f, 25};
  std::array<std::vector<float>, kBusCount> _buses;
};

MusicStream::MusicStream() {
  for (auto& bus : _buses) bus.resize(AudioClip::kSliceFrames);
  Score();
  // The end of the loop plays into the top again: each note that still sounds after the start
  // of the stream is also heard one loop earlier.
  const size_t count = _events.size();
  for (size_t i = 0; i < count; ++i) {
    Event early = _events[i];
    early.start -= kLoopFrames;
    if (early.start + _notes[static_cast<size_t>(early.note)].frames() > -kWarmFrames) _events.push_back(early);
  }
  std::stable_sort(_events.begin(), _events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
}

void MusicStream::Score() {
  const int kick = static_cast<int>(_notes.size());
  _notes.push_back(Kick());
  _notes.push_back(Snare());
  _notes.push_back(HiHat(0.035f));
  _notes.push_back(HiHat(0.16f));
  const int snare = kick + 1, closedHat = kick + 2, openHat = kick + 3;
  std::map<float, int> bassNotes, sparkles;
  std::map<int, int> stabs;
  std::map<std::pair<float, float>, int> leadNotes, harmonyNotes;

  constexpr float kEighth = kBeat / 2;
  for (int bar = 0; bar < kBars; ++bar) {
    const float t0 = BarStart(bar);
    const int chord = bar % kChordCount;
    const bool fillBar = bar % 8 == 7;
    const bool secondHalf = bar >= kBars / 2;

    // Drums: kick on 1 and 3 (and a push before the next bar), snare on 2 and 4, eighth hats.
    for (int e = 0; e < 8; ++e) {
      const float t = t0 + e * kEighth;
      if (e == 0 || e == 4 || (e == 7 && bar % 2 == 1)) Play(kDrums, t, kick, 0.9f);
      if ((e == 2 || e == 6) && !(fillBar && e == 6)) Play(kDrums, t, snare, 0.6f);
      const bool open = e == 7 && !fillBar;
      Play(kDrums, t, open ? openHat : closedHat, e % 2 == 0 ? 0.35f : 0.22f);
    }
    if (fillBar) {  // a snare run into the next phrase
      for (int s = 0; s < 4; ++s) Play(kDrums, t0 + 3 * kBeat + s * kEighth / 2, snare, 0.35f + 0.1f * s);
    }

    // Bass: root, root, octave, root, fifth, root, octave, fifth.
    constexpr float kBassSteps[] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int e = 0; e < 8; ++e) {
      const float midi = kBassRoots[static_cast<size_t>(chord)] + kBassSteps[e];
      Play(kBass, t0 + e * kEighth, NoteOf(bassNotes, midi, [&] { return BassNote(midi); }), e % 2 == 0 ? 1.0f : 0.8f);
    }

    // Chord stabs on the off-beats.
    const int stab = NoteOf(stabs, chord, [&] { return ChordStab(kVoicings[static_cast<size_t>(chord)]); });
    for (int e = 1; e < 8; e += 2) Play(kChords, t0 + e * kEighth, stab);

    // Sparkle: the chord broken upwards in eighths, second half only.
    if (secondHalf) {
      const auto& v = kVoicings[static_cast<size_t>(chord)];
      const float run[] = {v[0] + 12, v[1] + 12, v[2] + 12, v[1] + 12};
      for (int e = 0; e < 8; ++e) {
        const float midi = run[e % 4];
        Play(kSparkle, t0 + e * kEighth, NoteOf(sparkles, midi, [&] { return Sparkle(midi); }));
      }
    }
  }

  // The tune, twice; the second time with its harmony.
  for (int phrase = 0; phrase < 2; ++phrase) {
    const float p0 = phrase * kPhraseBeats * kBeat;
    for (const MelodyNote& m : kMelody) {
      const float at = p0 + m.beat * kBeat;
      const auto key = std::make_pair(m.midi, m.length);
      Play(kLead, at, NoteOf(leadNotes, key, [&] { return LeadNote(m.midi, m.length, 1.0f); }));
      if (phrase == 1) {
        const float below = ThirdBelow(m.midi);
        Play(kHarmony, at,
             NoteOf(harmonyNotes, std::make_pair(below, m.length), [&] { return LeadNote(below, m.length, 0.5f); }));
      }
    }
  }
}

int MusicStream::Render(float* out, int maxFrames) {
  const int n = std::min({maxFrames, AudioClip::kSliceFrames, _time < 0 ? -_time : kLoopFrames - _time});
  if (n <= 0) return 0;
  const int end = _time + n;
  // A note about to sound is made first, one slice of it per call, so no call does much.
  for (size_t k = _nextEvent; k < _events.size() && _events[k].start < end; ++k) {
    Buffer& note = _notes[static_cast<size_t>(_events[k].note)];
    if (!note.isDone()) {
      note.Step();
      return 0;
    }
  }
  for (; _nextEvent < _events.size() && _events[_nextEvent].start < end; ++_nextEvent) _sounding.push_back(_nextEvent);

  for (auto& bus : _buses) std::fill(bus.begin(), bus.begin() + n, 0.0f);
  std::erase_if(_sounding, [&](size_t k) {
    const Event& e = _events[k];
    const std::vector<float>& samples = _notes[static_cast<size_t>(e.note)].data();
    const int length = static_cast<int>(samples.size());
    const int from = std::max(0, _time - e.start), to = std::min(length, end - e.start);
    float* bus = _buses[static_cast<size_t>(e.bus)].data() + (e.start - _time);
    for (int f = from; f < to; ++f) bus[f] += samples[static_cast<size_t>(f)] * e.gain;
    return e.start + length <= end;
  });

  // A slice never straddles the top: it is all warm-up or all loop.
  const bool audible = _time >= 0;
  const float* drums = _buses[kDrums].data();
  const float* bass = _buses[kBass].data();
  const float* chords = _buses[kChords].data();
  float* lead = _buses[kLead].data();
  const float* harmony = _buses[kHarmony].data();
  const float* sparkle = _buses[kSparkle].data();
  for (int i = 0; i < n; ++i) {
    const float l = _echo.Process(lead[i]);
    float left =
        chords[i] * kChordsPan.left + l * kLeadPan.left + harmony[i] * kHarmonyPan.left + sparkle[i] * kSparklePan.left;
    float right = chords[i] * kChordsPan.right + l * kLeadPan.right + harmony[i] * kHarmonyPan.right +
                  sparkle[i] * kSparklePan.right;
    left = _roomLeft.Process(left) + bass[i] * kBassPan.left + drums[i] * kDrumsPan.left;
    right = _roomRight.Process(right) + bass[i] * kBassPan.right + drums[i] * kDrumsPan.right;
    if (audible) {
      out[2 * i] = left * kMasterGain;
      out[2 * i + 1] = right * kMasterGain;
    }
  }
  _time = end;
  return audible ? n : 0;
}

}  // namespace

AudioClip::Shape MusicShape() { return {kLoopFrames, 2, kSampleRate}; }

std::unique_ptr<AudioClip::Renderer> StreamMusic() { return std::make_unique<MusicStream>(); }

}  // namespace hc::synth
