// The effect recipes: one short sound for each sound effect id of the game. Each reads as what
// it names: clicks and blips for the interface, coins that chime, hits that thump, a crowd that
// cheers. Levels are set per recipe so effects sit together in the mix.

#include <array>
#include <string>

#include "platform/audio/synth.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc::synth {

namespace {

// --- shapes shared by the recipes ------------------------------------------------------------

// Struck and let ring: no sustain.
Envelope Pluck(float decay) { return {0.002f, decay, 0.0f, decay * 0.3f}; }
// Held at a level, with short edges.
Envelope Held(float attack = 0.005f, float release = 0.05f, float sustain = 0.9f) {
  // The order is attack, decay, sustain, release, but the parameters here put release before
  // sustain: Held(0.003f, 0.05f, 0.8f) has a release of 0.05 and a sustain of 0.8. The decay stays
  // at 0.03.
  return {attack, 0.03f, sustain, release};
}

// Sets what every recipe needs and leaves the other fields at their defaults; recipes that want
// duty, vibrato or pan set them on the result. An hz of 0 is a placeholder, for a template whose
// pitch comes later from a list of notes.
Note Tone(Wave wave, float hz, float gate, float volume, Envelope envelope) {
  Note n;
  n.wave = wave;
  n.hz = hz;
  n.gate = gate;
  n.volume = volume;
  n.envelope = envelope;
  return n;
}

// The glide ends at an absolute pitch, not a ratio, so reusing a sweep at another hz means setting
// endHz again too, as GhostStart does.
Note Sweep(Wave wave, float hz, float endHz, float gate, float volume, Envelope envelope) {
  Note n = Tone(wave, hz, gate, volume, envelope);
  n.endHz = endHz;
  return n;
}

// Resonance comes before seed, so a call that wants its own seed has to spell out the resonance as
// well, as Punch does with 0.3.
NoiseBurst Noise(FilterMode mode, float cutoff, float endCutoff, float gate, float volume, Envelope envelope,
                 float resonance = 0.3f, uint32_t seed = 7) {
  NoiseBurst b;
  b.mode = mode;
  b.cutoffHz = cutoff;
  b.endCutoffHz = endCutoff;
  b.gate = gate;
  b.volume = volume;
  b.envelope = envelope;
  b.resonance = resonance;
  b.seed = seed;
  return b;
}

// A bell: a few inharmonic partials that fade faster the higher they are.
void AddBell(Buffer& b, float at, float hz, float decay, float volume) {
  // Each row is a frequency ratio to the base pitch and a level relative to the volume.
  constexpr float kPartials[][2] = {{1.0f, 1.0f}, {2.76f, 0.45f}, {5.4f, 0.25f}, {8.93f, 0.12f}};
  // Decay is divided by the ratio: a decay of 0.18 gives the base partial 0.27 s, the one at 2.76
  // about 0.1 s and the top one about 0.03 s, so the strike is bright and the ring is nearly pure.
  for (const auto& [ratio, level] : kPartials)
    AddNote(b, at, Tone(Wave::Sine, hz * ratio, 0, volume * level, Pluck(decay / ratio * 1.5f)));
}

// A snare: a short tone for the drum head, filtered noise for the wires.
void AddSnare(Buffer& b, float at, float volume, uint32_t seed) {
  // The head is quieter and decays in half the time of the wires, so the noise is what lingers.
  // Both start at the same moment and are heard as one stroke.
  AddNote(b, at, Sweep(Wave::Triangle, 220, 160, 0, volume * 0.6f, Pluck(0.06f)));
  AddNoise(b, at, Noise(FilterMode::BandPass, 2500, 1800, 0, volume, Pluck(0.12f), 0.2f, seed));
}

// Finishes a recipe: level, and a few milliseconds of fade so it never ends on a click.
Buffer Done(Buffer b, float peak) {
  // Because the whole buffer is scaled to the peak, volumes inside a recipe only set the balance
  // between its layers; loudness against other effects is this argument. It has to come after all
  // the layers, filters and reverb, since each of them can change the loudest sample.
  Normalize(b, peak);
  FadeOut(b, 0.005f);
  return b;
}

// --- interface -------------------------------------------------------------------------------

Buffer Button() {
  Buffer b(0.1f);
  AddNote(b, 0, Sweep(Wave::Sine, 1100, 650, 0.01f, 0.8f, Pluck(0.05f)));
  // An octave above the start of the sweep and gone in about 12 ms: it sharpens the attack without
  // adding a second pitch.
  AddNote(b, 0, Tone(Wave::Triangle, 2200, 0, 0.2f, Pluck(0.012f)));
  return Done(std::move(b), 0.5f);
}

Buffer Toggle(float first, float second) {
  Buffer b(0.2f);
  Note n = Tone(Wave::Square, NoteHz(first), 0.04f, 0.4f, Held(0.002f, 0.03f, 0.7f));
  n.duty = 0.25f;
  AddNote(b, 0, n);
  n.hz = NoteHz(second);
  // The first blip is held 0.04 s and released over 0.03 s, so the second starts just as the first
  // has ended.
  AddNote(b, 0.07f, n);
  ApplyFilter(b, FilterMode::LowPass, 4500);
  return Done(std::move(b), 0.45f);
}
// The two notes lie seven semitones apart, a fifth. On rises and off plays the same pair
// backwards, so the direction tells them apart.
Buffer ToggleOn() { return Toggle(76, 83); }
Buffer ToggleOff() { return Toggle(83, 76); }

Buffer Error() {
  Buffer b(0.5f);
  Note n = Tone(Wave::Square, NoteHz(50), 0.11f, 0.5f, Held(0.005f, 0.04f));
  AddNote(b, 0, n);
  n.hz = NoteHz(46);
  n.gate = 0.2f;
  // Four semitones below the first note and nearly twice as long. It starts at 0.16, just after
  // the first has died away at 0.11 + 0.04 = 0.15.
  AddNote(b, 0.16f, n);
  // Copied after the pitch and gate were changed, so it doubles the second note and not the first.
  Note saw = n;
  saw.wave = Wave::Saw;
  // One percent is about 17 cents: near 117 Hz the two base tones beat about once a second, and
  // their higher harmonics proportionally faster.
  saw.hz = NoteHz(46) * 1.01f;  // a little out of tune: it buzzes
  AddNote(b, 0.16f, saw);
  ApplyFilter(b, FilterMode::LowPass, 1600);
  return Done(std::move(b), 0.55f);
}

Buffer SelectShopSlot() {
  Buffer b(0.08f);
  Note n = Tone(Wave::Square, NoteHz(88), 0.01f, 0.5f, Pluck(0.035f));
  n.duty = 0.25f;
  AddNote(b, 0, n);
  ApplyFilter(b, FilterMode::LowPass, 6000);
  return Done(std::move(b), 0.4f);
}

Buffer Tick() {
  Buffer b(0.04f);
  AddNote(b, 0, Tone(Wave::Sine, 2000, 0, 0.6f, Pluck(0.012f)));
  // Four milliseconds of hiss give the tick its edge; the sine under it gives the pitch.
  AddNoise(b, 0, Noise(FilterMode::HighPass, 4000, 0, 0, 0.4f, Pluck(0.004f)));
  return Done(std::move(b), 0.4f);
}

// --- coins and shop --------------------------------------------------------------------------

Buffer CoinBlips(std::initializer_list<float> notes, float step, float lastGate) {
  // One step per note, the hold of the last one and 0.2 s for its tail. Coins gets 2 * 0.075 +
  // 0.25 + 0.2 = 0.6 s: its last note starts at 0.075 and is released by 0.445, which leaves room
  // for the reverb.
  Buffer b(step * static_cast<float>(notes.size()) + lastGate + 0.2f);
  float at = 0;
  size_t i = 0;
  for (float m : notes) {
    // The count goes up before the comparison, so this is true on the final note. Earlier notes
    // are held for 80% of a step, the final one for lastGate.
    const bool last = ++i == notes.size();
    Note n = Tone(Wave::Square, NoteHz(m), last ? lastGate : step * 0.8f, 0.4f, {0.001f, 0.12f, 0.5f, 0.12f});
    AddNote(b, at, n);
    at += step;
  }
  ApplyFilter(b, FilterMode::LowPass, 7000);
  // Returned without Done, so that a caller can still add reverb before the level is set.
  return b;
}

Buffer Coins() {
  Buffer b = CoinBlips({83, 88}, 0.075f, 0.25f);
  Reverb(b, 0.3f, 0.3f);
  return Done(std::move(b), 0.5f);
}
// The second take of Coins: the same leap of five semitones, a whole tone higher and slightly
// quicker.
Buffer Coins2() {
  Buffer b = CoinBlips({85, 90}, 0.065f, 0.22f);
  Reverb(b, 0.3f, 0.3f);
  return Done(std::move(b), 0.5f);
}

Buffer CoinsAdd() {
  Buffer b(0.3f);
  AddBell(b, 0, NoteHz(96), 0.18f, 0.6f);
  // An octave below the bell, to give the thin high strike some body.
  AddNote(b, 0, Tone(Wave::Triangle, NoteHz(84), 0, 0.3f, Pluck(0.1f)));
  return Done(std::move(b), 0.45f);
}

Buffer CoinsRemoved() {
  Buffer b = CoinBlips({88, 83, 79}, 0.07f, 0.12f);
  return Done(std::move(b), 0.45f);
}

Buffer Buy() {
  Buffer b(0.9f);
  AddNoise(b, 0, Noise(FilterMode::HighPass, 5000, 0, 0.02f, 0.5f, Pluck(0.04f)));
  // Two bells a fifth apart, 0.08 s between them; the first is still ringing when the second is
  // struck, so they blend.
  AddBell(b, 0.03f, NoteHz(88), 0.5f, 0.5f);
  AddBell(b, 0.11f, NoteHz(95), 0.6f, 0.5f);
  Reverb(b, 0.4f, 0.35f);
  return Done(std::move(b), 0.6f);
}

// --- results ---------------------------------------------------------------------------------

Buffer LevelCompleted() {
  Buffer b(1.8f, 2);
  constexpr std::array<float, 3> kRun = {72, 76, 79};
  Note lead = Tone(Wave::Square, 0, 0.07f, 0.3f, Held(0.003f, 0.05f, 0.8f));
  lead.duty = 0.25f;
  // Three notes 0.09 s apart fill 0.27 s, which is exactly where the chord and bass below come in.
  // A change to the step or the number of notes has to move those three starts too.
  AddArpeggio(b, 0, kRun, 0.09f, lead);
  constexpr std::array<float, 4> kChord = {72, 76, 79, 84};
  Note hold = Tone(Wave::Saw, 0, 0.6f, 0.18f, {0.01f, 0.2f, 0.6f, 0.4f});
  hold.vibratoHz = 5.5f;
  hold.vibratoCents = 12;
  AddChord(b, 0.27f, kChord, hold);
  // The same chord again as a narrow pulse, moved to the right while the saw keeps the default
  // pan: the difference in tone and place is what makes the chord wide. Vibrato and envelope carry
  // over from the saw.
  hold.wave = Wave::Square;
  hold.duty = 0.25f;
  hold.pan = 0.3f;
  AddChord(b, 0.27f, kChord, hold);
  // Two octaves under the lowest note of the chord.
  AddNote(b, 0.27f, Tone(Wave::Triangle, NoteHz(48), 0.6f, 0.4f, {0.005f, 0.2f, 0.7f, 0.3f}));
  // Placed before the reverb, so the room is fed the softened sound.
  ApplyFilter(b, FilterMode::LowPass, 5000);
  Reverb(b, 0.6f, 0.35f);
  return Done(std::move(b), 0.7f);
}

Buffer LevelFailed() {
  // The sad trombone: three falling steps, the last one held and wobbling.
  Buffer b(2.2f);
  // Semitones down, G, F sharp, F; the held note after the loop goes on to E.
  constexpr float kSteps[] = {67, 66, 65};
  Note n = Tone(Wave::Saw, 0, 0.26f, 0.5f, {0.02f, 0.05f, 0.85f, 0.06f});
  float at = 0;
  for (float m : kSteps) {
    n.hz = NoteHz(m);
    AddNote(b, at, n);
    // Slightly more than the 0.26 hold and 0.06 release, so the steps stay apart. After three
    // rounds it stands at 0.99, the start of the held note, which ends at 0.99 + 0.75 + 0.25 =
    // 1.99 within the 2.2 s buffer.
    at += 0.33f;
  }
  n.hz = NoteHz(64);
  // Sags by 0.7 of a semitone while it is held, so the last note droops instead of resting on its
  // pitch.
  n.endHz = NoteHz(63.3f);
  n.gate = 0.75f;
  n.envelope.release = 0.25f;
  n.vibratoHz = 5;
  n.vibratoCents = 45;
  AddNote(b, at, n);
  ApplyFilter(b, FilterMode::LowPass, 1300, 0.5f);
  Reverb(b, 0.4f, 0.25f);
  return Done(std::move(b), 0.65f);
}

Buffer Goal() {
  Buffer b(1.0f);
  // Both chords are C major: first with G at the bottom, then higher up with four notes, so the
  // harmony stays and the sound lifts.
  constexpr std::array<float, 3> kFirst = {67, 72, 76};
  constexpr std::array<float, 4> kSecond = {72, 76, 79, 84};
  Note n = Tone(Wave::Square, 0, 0.12f, 0.2f, Held(0.003f, 0.05f, 0.8f));
  n.duty = 0.25f;
  AddChord(b, 0, kFirst, n);
  n.gate = 0.35f;
  n.envelope.release = 0.3f;
  AddChord(b, 0.16f, kSecond, n);
  ApplyFilter(b, FilterMode::LowPass, 5000);
  Reverb(b, 0.5f, 0.3f);
  return Done(std::move(b), 0.65f);
}

Buffer MobStart() {
  // A snare roll, then a rising two-note horn call: go!
  Buffer b(0.9f);
  // Strokes at 0, 0.05, 0.1 and 0.15 s with volumes rising from 0.3 to 0.6. Each gets its own
  // seed, so the roll is not one stroke repeated.
  for (int i = 0; i < 4; ++i) AddSnare(b, 0.05f * static_cast<float>(i), 0.3f + 0.1f * static_cast<float>(i), 11u + i);
  Note horn = Tone(Wave::Saw, NoteHz(67), 0.1f, 0.4f, Held(0.01f, 0.05f, 0.8f));
  AddNote(b, 0.22f, horn);
  horn.hz = NoteHz(72);
  horn.gate = 0.3f;
  horn.envelope.release = 0.15f;
  horn.vibratoHz = 6;
  horn.vibratoCents = 15;
  AddNote(b, 0.34f, horn);
  // Runs over the whole buffer, so it dulls the snares as well as the horn.
  ApplyFilter(b, FilterMode::LowPass, 2500, 0.4f);
  return Done(std::move(b), 0.65f);
}

Buffer MobWin() {
  // A crowd cheering: a roar of voiced noise that swells and fades, shouts that rise, whistles.
  constexpr float kLength = 2.6f;
  Buffer b(kLength, 2);
  // Places, pitches and pans of the crowd are drawn from one sequence. An extra draw, or one taken
  // out, shifts all the draws after it and so changes the shouts and whistles that follow.
  NoiseSource pick(2024);
  const Envelope swell{0.25f, 0.4f, 0.75f, 1.2f};
  for (int layer = 0; layer < 3; ++layer) {
    constexpr float kFormants[] = {750, 1200, 2400};
    // Each band drifts up by 15% (750 to about 862 Hz) so the roar seems to lift. The seeds differ
    // so that the layers are separate noise.
    NoiseBurst roar = Noise(FilterMode::BandPass, kFormants[layer], kFormants[layer] * 1.15f, 1.2f, 0.5f, swell, 0.55f,
                            31u + static_cast<uint32_t>(layer));
    // Pans of -0.5, 0 and 0.5, with the lowest band on the left.
    roar.pan = -0.5f + 0.5f * static_cast<float>(layer);
    AddNoise(b, 0, roar);
  }
  for (int shout = 0; shout < 10; ++shout) {
    const float at = pick.Range(0.0f, 1.1f);
    Note n = Sweep(Wave::Saw, pick.Range(220, 420), 0, pick.Range(0.25f, 0.5f), 0.08f, {0.04f, 0.1f, 0.7f, 0.2f});
    // Set after the call, because the end is a ratio of the start pitch that was just drawn: 300
    // Hz times 1.5 ends at 450. The 0 given to Sweep is a placeholder.
    n.endHz = n.hz * pick.Range(1.2f, 1.6f);
    n.vibratoHz = pick.Range(5, 8);
    n.vibratoCents = 40;
    n.pan = pick.Range(-0.8f, 0.8f);
    AddNote(b, at, n);
  }
  for (int whistle = 0; whistle < 3; ++whistle) {
    const float at = pick.Range(0.15f, 0.9f);
    const float hz = pick.Range(2000, 2800);
    // Rises by 35% in a quarter of a second: 2000 Hz ends at 2700.
    Note n = Sweep(Wave::Sine, hz, hz * 1.35f, 0.25f, 0.12f, {0.03f, 0.05f, 0.9f, 0.08f});
    n.pan = pick.Range(-0.6f, 0.6f);
    AddNote(b, at, n);
  }
  // Shouts are raw saws: take the edge off like a room full of mouths would.
  ApplyFilter(b, FilterMode::LowPass, 3500);
  Reverb(b, 0.5f, 0.3f);
  return Done(std::move(b), 0.6f);
}

// --- combat and hazards ----------------------------------------------------------------------

// A punch: a thump that drops in pitch under a slap of noise. The second take is a duller,
// deeper blow, so a fight of many members does not repeat one sound.
Buffer Punch(float thumpHz, float slapCutoff, uint32_t seed) {
  Buffer b(0.22f);
  AddNoise(b, 0, Noise(FilterMode::LowPass, slapCutoff, 400, 0.01f, 0.7f, Pluck(0.07f), 0.3f, seed));
  AddNote(b, 0, Sweep(Wave::Sine, thumpHz, 55, 0.03f, 0.9f, {0.001f, 0.1f, 0.0f, 0.04f}));
  // Adds grit to the sine: a thump of 190 Hz starts this layer near 110. The ends, 55 and 60 Hz,
  // are fixed, so a thumpHz under about 104 would make this layer rise instead of fall.
  AddNote(b, 0, Sweep(Wave::Square, thumpHz * 0.58f, 60, 0, 0.2f, Pluck(0.04f)));
  return Done(std::move(b), 0.7f);
}
Buffer Hit() { return Punch(190, 3000, 7); }
Buffer Hit2() { return Punch(150, 1800, 8); }

// A blade through the air, then a short ring of steel.
Buffer Blade(float from, float to, float ringHz, uint32_t seed) {
  Buffer b(0.3f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, from, to, 0.05f, 0.8f, {0.015f, 0.04f, 0.4f, 0.06f}, 0.45f, seed));
  AddNote(b, 0.03f, Tone(Wave::Sine, ringHz, 0, 0.12f, Pluck(0.14f)));
  // The ratio 1.498 is close to a fifth; this partial is quieter and dies sooner than the one
  // below it.
  AddNote(b, 0.03f, Tone(Wave::Sine, ringHz * 1.498f, 0, 0.08f, Pluck(0.1f)));
  return Done(std::move(b), 0.55f);
}
Buffer Slash() { return Blade(6000, 1500, 2637, 7); }
// The second take reverses the sweep, rising where Slash falls, with a slightly lower ring, so it
// is heard as a stroke the other way.
Buffer Slash2() { return Blade(1800, 7000, 2349, 9); }

Buffer Explode(float length, float body, uint32_t seed) {
  Buffer b(length);
  // All times follow body: 0.3 gives a gate of 0.15, a decay of 0.3 and a release of 0.6. The
  // release is twice that of the low thump below, so the rumble outlasts it.
  AddNoise(b, 0, Noise(FilterMode::LowPass, 4000, 150, body * 0.5f, 1.0f, {0.002f, body, 0.3f, body * 2}, 0.2f, seed));
  AddNote(b, 0, Sweep(Wave::Sine, 100, 30, body * 0.5f, 0.9f, {0.002f, body, 0.4f, body}));
  // Debris: short crackles scattered after the blast.
  NoiseSource pick(seed);
  // Crackles start between 0.05 s and 60% of the length, up to 0.72 s for a 1.2 s blast, which
  // leaves the rest for the tail. Adding i to the seed gives each its own noise.
  for (int i = 0; i < 14; ++i)
    AddNoise(b, pick.Range(0.05f, length * 0.6f),
             Noise(FilterMode::BandPass, pick.Range(1500, 4000), 0, 0, pick.Range(0.05f, 0.2f), Pluck(0.015f), 0.4f,
                   seed + 100u + static_cast<uint32_t>(i)));
  Reverb(b, 0.5f, 0.3f);
  return Done(std::move(b), 0.9f);
}
Buffer Explosion() { return Explode(1.2f, 0.3f, 91); }
Buffer Dynamite() {
  // A hiss of fuse before a bigger blast.
  Buffer blast = Explode(1.6f, 0.45f, 93);
  // The 1.6 s of the blast plus the 0.25 s it is delayed; the three numbers have to change
  // together.
  Buffer b(1.85f);
  // Ends at about 0.22 s, just before the blast. Explode has already levelled its result to 0.9,
  // so the volume here is set against a known peak.
  AddNoise(b, 0, Noise(FilterMode::HighPass, 5000, 0, 0.2f, 0.15f, Held(0.02f, 0.02f)));
  b.Mix(blast, 0.25f);
  return Done(std::move(b), 0.9f);
}

Buffer Push() {
  Buffer b(0.3f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, 300, 900, 0.08f, 0.6f, {0.02f, 0.05f, 0.5f, 0.08f}, 0.4f));
  // Starts slightly after the air noise, so the shove is heard before the contact.
  AddNote(b, 0.02f, Sweep(Wave::Sine, 150, 80, 0.02f, 0.6f, Pluck(0.08f)));
  return Done(std::move(b), 0.55f);
}

Buffer TrapHoleTrigger() {
  // Falling in: a long whistle dropping away.
  Buffer b(0.55f);
  AddNote(b, 0, Sweep(Wave::Sine, 900, 110, 0.35f, 0.6f, Held(0.01f, 0.12f)));
  // An octave above the first layer at both ends, with the same gate and envelope, so the two fall
  // in parallel and sound as one whistle.
  AddNote(b, 0, Sweep(Wave::Triangle, 1800, 220, 0.35f, 0.15f, Held(0.01f, 0.12f)));
  return Done(std::move(b), 0.6f);
}

Buffer TrapHoleOpen() {
  Buffer b(0.65f);
  AddNote(b, 0, Tone(Wave::Saw, 55, 0.35f, 0.4f, Held(0.05f, 0.2f)));
  // Has the gate and envelope of the saw, and its cutoff opens from 300 to 700 Hz, so the rumble
  // brightens as the hole opens.
  AddNoise(b, 0, Noise(FilterMode::LowPass, 300, 700, 0.35f, 0.6f, Held(0.05f, 0.2f), 0.5f));
  ApplyFilter(b, FilterMode::LowPass, 900);
  return Done(std::move(b), 0.6f);
}

Buffer TrapHoleClose() {
  Buffer b(0.3f);
  AddNote(b, 0, Sweep(Wave::Sine, 130, 50, 0.03f, 0.9f, {0.001f, 0.15f, 0.0f, 0.08f}));
  AddNoise(b, 0, Noise(FilterMode::LowPass, 800, 200, 0, 0.5f, Pluck(0.08f)));
  // A few milliseconds of high noise mark the moment of contact on top of the thump.
  AddNoise(b, 0, Noise(FilterMode::HighPass, 3000, 0, 0, 0.15f, Pluck(0.006f)));
  return Done(std::move(b), 0.65f);
}

Buffer SlidingDoorOpen() {
  Buffer b(0.85f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, 300, 1200, 0.5f, 0.6f, {0.05f, 0.1f, 0.6f, 0.2f}, 0.5f));
  AddNote(b, 0, Tone(Wave::Saw, 70, 0.5f, 0.2f, Held(0.05f, 0.2f)));
  AddNoise(b, 0.62f, Noise(FilterMode::LowPass, 500, 0, 0, 0.5f, Pluck(0.08f)));  // stops against its frame
  ApplyFilter(b, FilterMode::LowPass, 2500);
  return Done(std::move(b), 0.55f);
}

Buffer FlamethrowerStart() {
  Buffer b(1.0f);
  AddNoise(b, 0, Noise(FilterMode::LowPass, 500, 3000, 0.6f, 0.8f, {0.06f, 0.2f, 0.7f, 0.3f}, 0.4f));
  // A low band with its own seed, so it is separate noise under the hiss. Both bursts are released
  // by 0.9 s, inside the 1 s buffer.
  AddNoise(b, 0, Noise(FilterMode::BandPass, 150, 300, 0.6f, 0.5f, {0.03f, 0.2f, 0.7f, 0.3f}, 0.5f, 19));
  return Done(std::move(b), 0.7f);
}

Buffer Spikes(float from, float to) {
  Buffer b(0.32f);
  AddNote(b, 0, Sweep(Wave::Saw, from, to, 0.06f, 0.4f, {0.002f, 0.05f, 0.5f, 0.04f}));
  // Placed here on purpose: it shapes the scrape alone. At the end of the recipe it would also
  // weaken the rings at 3100 and 4650 Hz and the low knock added below.
  ApplyFilter(b, FilterMode::BandPass, 1500, 0.3f);
  AddNote(b, 0.05f, Tone(Wave::Sine, 3100, 0, 0.2f, Pluck(0.16f)));
  AddNote(b, 0.05f, Tone(Wave::Sine, 4650, 0, 0.12f, Pluck(0.1f)));
  AddNoise(b, 0.05f, Noise(FilterMode::LowPass, 600, 0, 0, 0.3f, Pluck(0.05f)));
  return Done(std::move(b), 0.55f);
}
Buffer SpikesUp() { return Spikes(400, 1600); }
Buffer SpikesDown() { return Spikes(1300, 300); }

Buffer Splash() {
  Buffer b(0.8f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, 1400, 400, 0.08f, 0.8f, {0.004f, 0.25f, 0.2f, 0.3f}, 0.3f));
  NoiseSource pick(57);
  for (int i = 0; i < 7; ++i) {
    const float hz = pick.Range(500, 900);
    // Each drop is a short blip that rises to 2.2 times its start, 500 Hz to 1100, like a bubble
    // closing.
    AddNote(b, pick.Range(0.05f, 0.45f), Sweep(Wave::Sine, hz, hz * 2.2f, 0.02f, 0.25f, Pluck(0.04f)));
  }
  return Done(std::move(b), 0.6f);
}

// --- abilities, tools and magic --------------------------------------------------------------

Buffer AbilityReady() {
  Buffer b(0.8f);
  constexpr std::array<float, 4> kRun = {84, 88, 91, 96};
  AddArpeggio(b, 0, kRun, 0.05f, Tone(Wave::Triangle, 0, 0.03f, 0.4f, Pluck(0.25f)));
  // The delay of 0.11 s is not a multiple of the 0.05 s step, so repeats fall between the notes of
  // the run.
  Echo(b, 0.11f, 0.3f, 0.35f);
  return Done(std::move(b), 0.5f);
}

Buffer AbilityUsed() {
  Buffer b(0.35f);
  Note zap = Sweep(Wave::Square, 300, 1500, 0.1f, 0.35f, Held(0.003f, 0.08f, 0.8f));
  zap.duty = 0.3f;
  AddNote(b, 0, zap);
  AddNoise(b, 0, Noise(FilterMode::BandPass, 2000, 6000, 0.1f, 0.4f, Held(0.01f, 0.08f), 0.5f));
  ApplyFilter(b, FilterMode::LowPass, 7000);
  return Done(std::move(b), 0.55f);
}

Buffer PowerUpPickUp() {
  Buffer b(0.45f);
  constexpr std::array<float, 6> kRun = {72, 76, 79, 84, 88, 91};
  Note n = Tone(Wave::Square, 0, 0.03f, 0.35f, {0.002f, 0.02f, 0.7f, 0.05f});
  n.duty = 0.25f;
  // Six notes 0.035 s apart: the last starts at 0.175 s and is over by about 0.26, well inside the
  // buffer.
  AddArpeggio(b, 0, kRun, 0.035f, n);
  ApplyFilter(b, FilterMode::LowPass, 7000);
  return Done(std::move(b), 0.5f);
}

Buffer ToolPickUp() {
  Buffer b(0.35f);
  constexpr std::array<float, 2> kPair = {79, 86};
  AddArpeggio(b, 0, kPair, 0.08f, Tone(Wave::Triangle, 0, 0.06f, 0.5f, {0.003f, 0.05f, 0.6f, 0.12f}));
  Note bright = Tone(Wave::Square, 0, 0.04f, 0.12f, Pluck(0.08f));
  bright.duty = 0.25f;
  // Same pair and same step as the triangle, so each note gets a quieter, brighter double.
  AddArpeggio(b, 0, kPair, 0.08f, bright);
  return Done(std::move(b), 0.5f);
}

Buffer Freeze(bool rising) {
  Buffer b(1.3f, 2);
  std::array<float, 4> run = {96, 91, 88, 84};
  // The list is written falling, for the start of the freeze; the end plays the same notes
  // upwards, so the two effects mirror each other.
  if (rising) std::reverse(run.begin(), run.end());
  Note n = Tone(Wave::Sine, 0, 0.05f, 0.35f, Pluck(0.35f));
  n.vibratoHz = 9;
  n.vibratoCents = 20;
  AddArpeggio(b, 0, run, 0.06f, n);
  NoiseBurst frost = Noise(FilterMode::HighPass, 6000, 0, 0.3f, 0.12f, {0.05f, 0.1f, 0.7f, 0.3f});
  AddNoise(b, 0, frost);
  Reverb(b, 0.8f, 0.5f);
  return Done(std::move(b), 0.5f);
}
Buffer FreezeTimeStart() { return Freeze(false); }
Buffer FreezeTimeEnd() { return Freeze(true); }

Buffer Teleport() {
  Buffer b(0.75f);
  Note n = Sweep(Wave::Sine, 300, 2400, 0.3f, 0.5f, Held(0.02f, 0.1f));
  n.vibratoHz = 18;
  n.vibratoCents = 100;
  AddNote(b, 0, n);
  // An octave below at both ends and without the wobble, which keeps the rise clear under a
  // vibrato of 100 cents.
  Note sub = Sweep(Wave::Square, 150, 1200, 0.3f, 0.1f, Held(0.02f, 0.1f));
  AddNote(b, 0, sub);
  ApplyFilter(b, FilterMode::LowPass, 6000);
  Echo(b, 0.09f, 0.35f, 0.4f);
  return Done(std::move(b), 0.55f);
}

Buffer Rush() {
  Buffer b(0.5f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, 400, 4000, 0.25f, 0.9f, {0.1f, 0.1f, 0.8f, 0.15f}, 0.6f));
  return Done(std::move(b), 0.6f);
}

// A whoosh: band-passed noise whose centre sweeps with the finger.
Buffer Whoosh(float from, float to, uint32_t seed) {
  Buffer b(0.3f);
  AddNoise(b, 0, Noise(FilterMode::BandPass, from, to, 0.1f, 0.9f, {0.04f, 0.05f, 0.6f, 0.1f}, 0.5f, seed));
  return Done(std::move(b), 0.5f);
}
Buffer Swipe() { return Whoosh(600, 3500, 7); }
// A narrower sweep than Swipe, with other noise, so swipes in a row differ.
Buffer Swipe2() { return Whoosh(900, 2600, 12); }

Buffer Confetti() {
  // A party popper: one sharp pop, then paper crackling down and a glitter of high notes.
  Buffer b(0.95f, 2);
  AddNoise(b, 0, Noise(FilterMode::HighPass, 900, 0, 0, 1.0f, Pluck(0.02f)));
  AddNote(b, 0, Sweep(Wave::Sine, 400, 120, 0, 0.5f, Pluck(0.04f)));
  NoiseSource pick(73);
  for (int i = 0; i < 30; ++i) {
    NoiseBurst crackle = Noise(FilterMode::BandPass, pick.Range(2000, 6000), 0, 0, pick.Range(0.1f, 0.3f),
                               Pluck(0.006f), 0.3f, 200u + static_cast<uint32_t>(i));
    crackle.pan = pick.Range(-0.9f, 0.9f);
    AddNoise(b, pick.Range(0.05f, 0.7f), crackle);
  }
  for (int i = 0; i < 6; ++i) {
    // The pitch is drawn as a fraction, so sparkles can fall between semitones and do not form a
    // tune.
    Note sparkle = Tone(Wave::Sine, NoteHz(pick.Range(88, 100)), 0, 0.15f, Pluck(0.12f));
    sparkle.pan = pick.Range(-0.7f, 0.7f);
    AddNote(b, pick.Range(0.05f, 0.6f), sparkle);
  }
  return Done(std::move(b), 0.7f);
}

Buffer EnergyFull() {
  Buffer b(1.1f);
  constexpr std::array<float, 4> kRun = {79, 84, 88, 91};
  // Notes are held for 0.4 s but start 0.045 s apart, so by 0.135 s all four sound together as a
  // chord.
  AddArpeggio(b, 0, kRun, 0.045f, Tone(Wave::Triangle, 0, 0.4f, 0.3f, {0.004f, 0.2f, 0.5f, 0.4f}));
  Reverb(b, 0.6f, 0.35f);
  return Done(std::move(b), 0.55f);
}

Buffer Key() {
  // Keys jingling: two quick strikes of small bells.
  Buffer b(0.5f);
  AddBell(b, 0, 2637, 0.2f, 0.5f);
  // About a minor third above the first strike, which is still ringing.
  AddBell(b, 0.09f, 3135, 0.25f, 0.4f);
  AddNoise(b, 0, Noise(FilterMode::HighPass, 7000, 0, 0, 0.15f, Pluck(0.02f)));
  return Done(std::move(b), 0.5f);
}

Buffer GhostStart() {
  Buffer b(1.6f, 2);
  Note n = Sweep(Wave::Sine, 660, 440, 0.8f, 0.4f, {0.2f, 0.2f, 0.8f, 0.4f});
  n.vibratoHz = 6;
  n.vibratoCents = 60;
  n.pan = -0.3f;
  AddNote(b, 0, n);
  // A second voice a fifth above the first at both ends of the glide (990 over 660, 660 over 440).
  // Its vibrato is slower and it sits on the other side, so the two waver against each other.
  n.hz = 990;
  n.endHz = 660;
  n.volume = 0.2f;
  n.vibratoHz = 5;
  n.pan = 0.3f;
  AddNote(b, 0.05f, n);
  Reverb(b, 0.85f, 0.5f);
  return Done(std::move(b), 0.5f);
}

Buffer TileActivated() {
  Buffer b(0.5f);
  constexpr std::array<float, 2> kPair = {88, 95};
  AddArpeggio(b, 0, kPair, 0.05f, Tone(Wave::Sine, 0, 0.02f, 0.5f, Pluck(0.2f)));
  AddArpeggio(b, 0, kPair, 0.05f, Tone(Wave::Triangle, 0, 0.02f, 0.15f, Pluck(0.1f)));
  Echo(b, 0.08f, 0.25f, 0.3f);
  return Done(std::move(b), 0.5f);
}

// A refused slide: a soft, low knock of the tile against what stops it, with a short rattle.
Buffer SlideRefused() {
  Buffer b(0.3f);
  AddNote(b, 0, Sweep(Wave::Sine, 170, 70, 0, 0.8f, Pluck(0.09f)));
  AddNote(b, 0, Sweep(Wave::Triangle, 340, 150, 0, 0.25f, Pluck(0.05f)));
  AddNoise(b, 0, Noise(FilterMode::LowPass, 1200, 400, 0, 0.35f, Pluck(0.03f)));
  // A weaker second knock 0.07 s later: the tile settling back.
  AddNote(b, 0.07f, Sweep(Wave::Sine, 130, 80, 0, 0.3f, Pluck(0.06f)));
  return Done(std::move(b), 0.6f);
}

// A count a crowd gains: three quick notes up a major chord, bright and round.
Buffer TileGain() {
  Buffer b(0.6f);
  constexpr std::array<float, 3> kUp = {79, 83, 86};
  AddArpeggio(b, 0, kUp, 0.055f, Tone(Wave::Triangle, 0, 0.03f, 0.45f, Pluck(0.18f)));
  // The sine doubles the triangle but decays more slowly, so each note starts bright and ends
  // round.
  AddArpeggio(b, 0, kUp, 0.055f, Tone(Wave::Sine, 0, 0.03f, 0.25f, Pluck(0.25f)));
  Echo(b, 0.09f, 0.2f, 0.25f);
  return Done(std::move(b), 0.5f);
}

// A count a crowd loses: two notes falling a minor third, duller and lower.
Buffer TileLoss() {
  Buffer b(0.6f);
  constexpr std::array<float, 2> kDown = {69, 66};
  Note n = Tone(Wave::Square, 0, 0.05f, 0.25f, Pluck(0.16f));
  n.duty = 0.3f;
  AddArpeggio(b, 0, kDown, 0.08f, n);
  AddArpeggio(b, 0, kDown, 0.08f, Tone(Wave::Triangle, 0, 0.05f, 0.4f, Pluck(0.2f)));
  // Applied to both layers, so the edge of the square is dulled too.
  ApplyFilter(b, FilterMode::LowPass, 2200, 0.2f);
  return Done(std::move(b), 0.5f);
}

// --- the table -------------------------------------------------------------------------------

struct Recipe {
  std::string_view name;
  // Calling it queues the recipe's steps on a new Buffer; the samples are made as the buffer is
  // stepped.
  Buffer (*render)();
};

// One recipe named after each sound effect id, in id order, then the second takes of the effects
// that play often enough to need one.
constexpr Recipe kEffects[] = {
    {"Button", Button},
    {"ToggleOn", ToggleOn},
    {"ToggleOff", ToggleOff},
    {"Error", Error},
    {"CoinsRemoved", CoinsRemoved},
    {"Coins", Coins},
    {"CoinsAdd", CoinsAdd},
    {"LevelCompleted", LevelCompleted},
    {"LevelFailed", LevelFailed},
    {"Explosion", Explosion},
    {"Key", Key},
    {"Hit", Hit},
    {"Buy", Buy},
    {"SelectShopSlot", SelectShopSlot},
    {"AbilityReady", AbilityReady},
    {"AbilityUsed", AbilityUsed},
    {"PowerUpPickUp", PowerUpPickUp},
    {"ToolPickUp", ToolPickUp},
    {"Splash", Splash},
    {"TrapHoleTrigger", TrapHoleTrigger},
    {"TrapHoleOpen", TrapHoleOpen},
    {"TrapHoleClose", TrapHoleClose},
    {"SlidingDoorOpen", SlidingDoorOpen},
    {"FlamethrowerStart", FlamethrowerStart},
    {"SpikesUp", SpikesUp},
    {"SpikesDown", SpikesDown},
    {"FreezeTimeStart", FreezeTimeStart},
    {"FreezeTimeEnd", FreezeTimeEnd},
    {"Teleport", Teleport},
    {"Rush", Rush},
    {"Confetti", Confetti},
    {"EnergyFull", EnergyFull},
    {"Tick", Tick},
    {"GhostStart", GhostStart},
    {"Dynamite", Dynamite},
    {"Push", Push},
    {"Goal", Goal},
    {"Swipe", Swipe},
    {"MobStart", MobStart},
    {"MobWin", MobWin},
    {"Slash", Slash},
    {"TileActivated", TileActivated},
    {"SlideRefused", SlideRefused},
    {"TileGain", TileGain},
    {"TileLoss", TileLoss},
    {"Coins2", Coins2},
    {"Hit2", Hit2},
    {"Slash2", Slash2},
    {"Swipe2", Swipe2},
};

// Built from the table at compile time, so the list of names cannot drift from the recipes and a
// new row needs no second edit.
constexpr auto kEffectNames = [] {
  std::array<std::string_view, std::size(kEffects)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kEffects[i].name;
  return names;
}();

}  // namespace

// The span views a constant of static lifetime, so callers may keep it. The music is not in the
// table and so not in this list.
std::span<const std::string_view> EffectRecipeNames() { return kEffectNames; }

namespace {

// Returns a pointer to the recipe function, or null when no name matches exactly. The music has no
// row here, so callers compare with kMusicRecipe before they ask.
Buffer (*FindEffect(std::string_view name))() {
  for (const Recipe& recipe : kEffects)
    if (recipe.name == name) return recipe.render;
  return nullptr;
}

// An effect made a slice at a time: the recipe's queued steps run one Step per call, and the
// finished samples come out once its level is set (that needs the loudest sample of all).
class EffectRenderer : public AudioClip::Renderer {
 public:
  explicit EffectRenderer(std::shared_ptr<Buffer> buffer) : _buffer(std::move(buffer)) {}
  int Render(float* out, int maxFrames) override {
    // While steps remain, a call does one of them and returns 0 frames. A 0 is also what comes
    // back once everything is written, so the caller has to count frames against the clip's shape
    // to know the end.
    if (_buffer->Step()) return 0;
    const int channels = _buffer->channels();
    const int frames = std::min(maxFrames, _buffer->frames() - _written);
    // Samples are interleaved, so a frame position is multiplied by the channel count: frame 100
    // of a stereo buffer starts at sample 200. The out buffer needs room for maxFrames times
    // channels.
    const float* from = _buffer->data().data() + static_cast<ptrdiff_t>(_written) * channels;
    std::copy(from, from + static_cast<ptrdiff_t>(frames) * channels, out);
    _written += frames;
    return frames;
  }

 private:
  std::shared_ptr<Buffer> _buffer;
  int _written = 0;
};

}  // namespace

bool HasRecipe(std::string_view name) { return name == kMusicRecipe || FindEffect(name) != nullptr; }

std::shared_ptr<const AudioClip> RenderRecipe(std::string_view name) {
  if (name == kMusicRecipe) {
    const AudioClip::Shape shape = MusicShape();
    std::vector<float> samples(static_cast<size_t>(shape.frames) * static_cast<size_t>(shape.channels));
    auto stream = StreamMusic();
    // Progress is counted in frames returned, not in calls: the stream gives 0 through its warm-up
    // and whenever it spends a call on making a note, and may give fewer than asked.
    for (int done = 0; done < shape.frames;)
      done += stream->Render(samples.data() + static_cast<ptrdiff_t>(done) * shape.channels,
                             std::min(AudioClip::kSliceFrames, shape.frames - done));
    return AudioClip::Create(std::string(name), std::move(samples), shape.channels, shape.frequency);
  }
  auto render = FindEffect(name);
  if (!render) {
    Log::Error(Format("Synth: no recipe named {0}", name));
    return nullptr;
  }
  return ToClip(std::string(name), render());
}

std::shared_ptr<const AudioClip> DeferRecipe(std::string_view name) {
  // The shape is known from constants, so the clip can be described before a note is made;
  // StreamMusic is handed over as the function that makes the renderer.
  if (name == kMusicRecipe) return AudioClip::CreateProgressive(std::string(name), MusicShape(), StreamMusic);
  auto render = FindEffect(name);
  if (!render) {
    Log::Error(Format("Synth: no recipe named {0}", name));
    return nullptr;
  }
  // The recipe's calls only queue their steps, so running it here costs next to nothing and
  // tells the clip's length and channels.
  auto buffer = std::make_shared<Buffer>(render());
  const AudioClip::Shape shape{buffer->frames(), buffer->channels(), kSampleRate};
  // The lambda holds a share of the buffer, which keeps it alive after this function returns. Each
  // renderer it makes shares that buffer but has its own position, so a later one finds the
  // finished steps done and reads from the start.
  return AudioClip::CreateDeferred(std::string(name), shape,
                                   [buffer] { return std::make_unique<EffectRenderer>(buffer); });
}

}  // namespace hc::synth
