#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/synth.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/haptics.h"
#include "platform/core/log.h"

namespace hc {
namespace {

// Peak is the largest absolute sample. A NaN never raises it, since the comparison in std::max
// fails, which is why finite is tracked on its own.
struct Level {
  float peak = 0;
  double rms = 0;
  bool finite = true;
};

// The bounds are sample indexes, not frames, so stereo callers count both channels. The end is
// clamped to the data, and an empty range gives zero levels with finite still true.
Level Measure(std::span<const float> samples, size_t from = 0, size_t to = SIZE_MAX) {
  Level level;
  to = std::min(to, samples.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) {
    const float v = samples[i];
    if (!std::isfinite(v)) level.finite = false;
    level.peak = std::max(level.peak, std::abs(v));
    sum += static_cast<double>(v) * v;
  }
  if (to > from) level.rms = std::sqrt(sum / static_cast<double>(to - from));
  return level;
}

// Every recipe the game plays: audible, inside full scale, and (for effects) ending in silence
// so that a restart or the end of a voice never clicks.
TEST(AudioSynth, EveryEffectIsAudibleBoundedAndEndsQuietly) {
  std::set<std::string> names;
  for (std::string_view name : synth::EffectRecipeNames()) {
    SCOPED_TRACE(std::string(name));
    names.insert(std::string(name));
    auto clip = synth::RenderRecipe(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->frequency(), synth::kSampleRate);
    EXPECT_GT(clip->length(), 0.02f);
    EXPECT_LT(clip->length(), 3.0f) << "an effect, not a tune";
    const Level level = Measure(clip->data());
    EXPECT_TRUE(level.finite);
    EXPECT_LE(level.peak, 1.0f);
    EXPECT_GT(level.peak, 0.3f) << "made to a useful level";
    EXPECT_GT(level.rms, 0.01) << "not a lone spike";
    const size_t tail = static_cast<size_t>(clip->channels()) * 4;
    EXPECT_LT(Measure(clip->data(), clip->data().size() - tail).peak, 0.01f) << "fades out at its end";
  }
  EXPECT_EQ(names.size(), synth::EffectRecipeNames().size()) << "recipe names are unique";
  EXPECT_EQ(synth::EffectRecipeNames().size(), 49u) << "one per sound id, and four second takes";
}

TEST(AudioSynth, MusicIsAStereoLoopThatStaysBusy) {
  auto music = synth::RenderRecipe(synth::kMusicRecipe);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->channels(), 2);
  EXPECT_NEAR(music->length(), 32.0f, 1e-3f);
  const Level whole = Measure(music->data());
  EXPECT_TRUE(whole.finite);
  EXPECT_LE(whole.peak, 1.0f);
  // No silent stretch: every half second of the loop carries sound.
  const size_t half = static_cast<size_t>(music->frequency()) * 2 / 2;
  for (size_t at = 0; at + half * 2 <= music->data().size(); at += half * 2)
    EXPECT_GT(Measure(music->data(), at, at + half * 2).rms, 0.02) << "at " << at / 2 / music->frequency() << " s";
  // The tails past the end were folded onto the start, so the seam has no jump.
  const auto& d = music->data();
  // Samples are interleaved, so the last but one is the left channel of the final frame, compared
  // here with the left channel of the first.
  EXPECT_LT(std::abs(d[0] - d[d.size() - 2]), 0.1f);
}

TEST(AudioSynth, TakesOfOneEffectDiffer) {
  const std::pair<const char*, const char*> takes[] = {
      {"Hit", "Hit2"}, {"Slash", "Slash2"}, {"Swipe", "Swipe2"}, {"Coins", "Coins2"}};
  for (const auto& [first, second] : takes) {
    SCOPED_TRACE(first);
    auto a = synth::RenderRecipe(first), b = synth::RenderRecipe(second);
    ASSERT_TRUE(a && b);
    // Ranges of different length also count as unequal, so a take may differ in duration alone.
    EXPECT_FALSE(std::ranges::equal(a->data(), b->data()));
  }
}

TEST(AudioSynth, RenderingRepeatsExactly) {
  // Both renders run in one process, so noise drawn from a generator shared between calls would
  // differ the second time. The temporary clips live until the end of the full expression, which
  // keeps both data views valid during the comparison.
  EXPECT_TRUE(std::ranges::equal(synth::RenderRecipe("MobWin")->data(), synth::RenderRecipe("MobWin")->data()))
      << "the synthesiser's noise is its own, seeded per recipe";
}

TEST(AudioSynth, UnknownRecipeIsLoggedAndGivesNothing) {
  LogCapture log;
  EXPECT_EQ(synth::RenderRecipe("Kazoo"), nullptr);
  EXPECT_EQ(synth::DeferRecipe("Kazoo"), nullptr);
  // The logged error has to contain the requested name.
  EXPECT_TRUE(log.Contains("Kazoo", LogLevel::Error));
  EXPECT_FALSE(synth::HasRecipe("Kazoo"));
  EXPECT_TRUE(synth::HasRecipe("Music"));
}

TEST(AudioSynth, BuildingBlocksStayInRange) {
  synth::Buffer b(0.5f);
  synth::Note note;
  note.wave = synth::Wave::Saw;
  // A loud saw swept from 8000 Hz down to 20 Hz crosses the 2000 Hz filter cutoff on its way,
  // which drives the resonance hard.
  note.hz = 8000;
  note.endHz = 20;
  note.gate = 0.3f;
  note.volume = 1;
  synth::AddNote(b, 0, note);
  synth::ApplyFilter(b, synth::FilterMode::LowPass, 2000, 0.95f);
  synth::Reverb(b, 1.0f, 0.5f);
  synth::Echo(b, 0.05f, 0.9f, 1.0f);
  EXPECT_TRUE(Measure(b.data()).finite) << "a ringing filter, full reverb and strong echo stay stable";
  // The stages before may have left any finite peak; scaling brings it to 0.8, whether that means
  // louder or softer.
  synth::Normalize(b, 0.8f);
  EXPECT_NEAR(b.Peak(), 0.8f, 1e-5f);
  synth::FadeOut(b, 0.1f);
  EXPECT_EQ(b.data().back(), 0.0f);

  // Attack 0.1 s, decay 0.1 s, sustain level 0.5, release 0.2 s. With a gate of 1 s, t = 0.15 is
  // halfway from 1 down to 0.5, giving 0.75. At t = 1.1 the release is half done and the level is
  // a quarter of the sustain, 0.125, so the release follows a curve while attack and decay are
  // straight. Times before the start give 0.
  synth::Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t, level;
  };
  const Case cases[] = {{-1, 0},        {0, 0},       {0.05f, 0.5f},  {0.1f, 1},
                        {0.15f, 0.75f}, {0.5f, 0.5f}, {1.1f, 0.125f}, {1.2f, 0}};
  for (const Case& c : cases) EXPECT_NEAR(env.At(c.t, 1.0f), c.level, 1e-4f) << c.t;

  // A struck sound (no sustain) with a gate of 0 still rings through its decay.
  synth::Envelope pluck{0.01f, 0.1f, 0.0f, 0.05f};
  const Case struck[] = {{0.005f, 0.5f}, {0.01f, 1}, {0.06f, 0.5f}, {0.11f, 0}, {0.2f, 0}};
  for (const Case& c : struck) EXPECT_NEAR(pluck.At(c.t, 0), c.level, 1e-4f) << c.t;
  // Attack, decay and release are added up, 0.01 + 0.1 + 0.05, even though the level already
  // reaches 0 at 0.11 s.
  EXPECT_NEAR(pluck.Length(0), 0.16f, 1e-6f);
}

// A note starts from silence and rises smoothly, however short an attack it asks for: the first
// samples of every wave stay under the S-curve of the shortest allowed attack, so no note starts
// with a click.
TEST(AudioSynth, NotesRiseFromSilenceWithoutAClick) {
  const synth::Wave waves[] = {synth::Wave::Sine, synth::Wave::Triangle, synth::Wave::Square, synth::Wave::Saw};
  for (const float attack : {0.0f, 0.0005f, 0.001f}) {
    for (const synth::Wave wave : waves) {
      SCOPED_TRACE(testing::Message() << "attack " << attack << " wave " << static_cast<int>(wave));
      synth::Buffer b(0.1f);
      synth::Note note;
      note.wave = wave;
      note.hz = 330;
      note.gate = 0.05f;
      note.volume = 1;
      note.envelope = {attack, 0.02f, 0.8f, 0.02f};
      synth::AddNote(b, 0, note);
      const std::vector<float>& x = b.data();
      const int rise = static_cast<int>(synth::Envelope::kMinAttack * synth::kSampleRate);
      EXPECT_EQ(x[0], 0.0f);
      for (int i = 1; i < rise; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(rise);
        ASSERT_LE(std::abs(x[static_cast<size_t>(i)]), k * k * (3 - 2 * k) + 1e-4f) << "sample " << i;
      }
    }
  }
}

// A pulse wave of any width is centred on zero: an offset under the envelope would thump at each
// note's start and end (the stabs of the music clicked so). The effects built on pulses stay
// centred as well.
TEST(AudioSynth, PulsesCarryNoOffset) {
  for (const float duty : {0.25f, 0.3f, 0.5f, 0.75f}) {
    SCOPED_TRACE(duty);
    synth::Buffer b(0.5f);
    synth::Note note;
    note.wave = synth::Wave::Square;
    note.duty = duty;
    note.hz = 220;
    note.gate = 0.4f;
    note.volume = 0.5f;
    synth::AddNote(b, 0, note);
    double sum = 0;
    for (float x : b.data()) sum += x;
    EXPECT_NEAR(sum / static_cast<double>(b.data().size()), 0.0, 0.005);
  }
  for (const char* name : {"LevelCompleted", "ToggleOn", "TileLoss"}) {
    SCOPED_TRACE(name);
    auto clip = synth::RenderRecipe(name);
    ASSERT_NE(clip, nullptr);
    double sum = 0;
    for (float x : clip->data()) sum += x;
    EXPECT_NEAR(sum / static_cast<double>(clip->data().size()), 0.0, 0.02);
  }
}

// --- deferred clips --------------------------------------------------------------------------

TEST(AudioDeferredClip, IsMadeOnceOnFirstUse) {
  int made = 0;
  // This clip declares no shape up front, so asking for its sample count has to run the maker,
  // while its name and isReady do not. The 960 interleaved samples in 2 channels are 480 frames,
  // or 0.01 s at 48000 Hz.
  auto clip = AudioClip::CreateDeferred("later", [&] {
    ++made;
    return AudioClip::Pcm{std::vector<float>(960, 0.25f), 2, 48000};
  });
  EXPECT_EQ(clip->name(), "later");
  EXPECT_FALSE(clip->isReady());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(clip->samples(), 480);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_NEAR(clip->length(), 0.01f, 1e-6f);
  EXPECT_TRUE(clip->isReady());
  // Preparing a clip that is already made must not run the maker again; the counter below stays at
  // 1.
  clip->Prepare();
  EXPECT_EQ(clip->data().size(), 960u);
  EXPECT_EQ(made, 1);
}

TEST(AudioDeferredClip, VoiceMakesItBeforeTheAudioThreadSeesIt) {
  VoiceMixer mixer;
  auto clip = synth::DeferRecipe("Tick");
  ASSERT_NE(clip, nullptr);
  const VoiceMixer::VoiceId voice = mixer.Acquire();
  // With no device attached, the mixer makes an effect as soon as a voice takes it, on the calling
  // thread. Mix then finds finished samples and has nothing to synthesise.
  mixer.SetClip(voice, clip);
  EXPECT_TRUE(clip->isReady());
  mixer.Play(voice);
  std::vector<float> out(256 * 2);
  mixer.Mix(out.data(), 256);
  EXPECT_GT(Measure(out).peak, 0.05f);
}

TEST(AudioDeferredClip, BadMakerGivesAnEmptyClip) {
  LogCapture log;
  // Three samples cannot form a whole frame of 5 channels, so the result is rejected.
  auto clip = AudioClip::CreateDeferred("broken", [] { return AudioClip::Pcm{{1, 2, 3}, 5, 48000}; });
  // This query is what runs the maker, so the log can be checked only after it.
  EXPECT_EQ(clip->samples(), 0);
  EXPECT_TRUE(log.Contains("broken", LogLevel::Error));
  auto none = AudioClip::CreateDeferred("none", nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->samples(), 0);
}

TEST(AudioDeferredClip, EffectMadeInSlicesEqualsOneMadeAtOnce) {
  auto sliced = synth::DeferRecipe("MobWin");
  ASSERT_NE(sliced, nullptr);
  // A clip with a shape knows its length and channels in advance. The queries here must not make
  // it, as the isReady check after them confirms.
  EXPECT_TRUE(sliced->hasShape());
  EXPECT_EQ(sliced->channels(), 2);
  const auto whole = synth::RenderRecipe("MobWin");
  EXPECT_EQ(sliced->samples(), whole->samples()) << "the length is known before anything is made";
  EXPECT_FALSE(sliced->isReady());
  // Puts the clip on the shared pending list that RenderPending works through. Another clip left
  // there would add to the step count.
  sliced->Queue();
  int steps = 0;
  // A budget of nothing still does one slice a call: the smallest steps the clip can be made in.
  while (AudioClip::RenderPending(0)) ++steps;
  EXPECT_GT(steps, 20) << "a long effect is made over many small steps";
  EXPECT_TRUE(sliced->isReady());
  EXPECT_TRUE(std::ranges::equal(sliced->data(), whole->data()));
}

// A renderer of a known ramp that counts its calls; frame i holds (i + 1) / 10000. It fills all
// the room it is given but owns up to only half of it, so the storage just past the edge holds
// sound the audio side must not play yet.
class RampRenderer : public AudioClip::Renderer {
 public:
  // The counter belongs to the caller and must outlive the renderer.
  explicit RampRenderer(int* calls) : _calls(calls) {}
  int Render(float* out, int maxFrames) override {
    ++*_calls;
    // Frames written beyond the returned count are written again by the next call with the same
    // values, because _next moves only by the count returned.
    for (int i = 0; i < maxFrames; ++i) out[i] = static_cast<float>(_next + i + 1) / 10000.0f;
    // At least one frame is reported even when there is room for just one; half of 1 rounds down
    // to 0 and rendering would never advance.
    const int done = std::max(1, maxFrames / 2);
    _next += done;
    return done;
  }

 private:
  int* _calls;
  int _next = 0;
};

class AudioProgressiveClip : public ::testing::Test {
 protected:
  // Capturing is switched on before any clip is set, so the mixer counts as heard. The device is
  // built on the mixer, so the mixer has to be declared first.
  AudioProgressiveClip() : device(mixer) { device.SetCapture(true); }
  // The factory captures the fixture and runs later, when rendering begins, so a clip must not
  // start rendering after the fixture is gone.
  std::shared_ptr<const AudioClip> Ramp(int frames) {
    return AudioClip::CreateProgressive("ramp", {frames, 1, synth::kSampleRate},
                                        [this] { return std::make_unique<RampRenderer>(&calls); });
  }
  VoiceMixer mixer;
  NullAudioDevice device;
  int calls = 0;
};

TEST_F(AudioProgressiveClip, PlaysSilencePastTheRenderedEdgeAndTheSamplesOnceMade) {
  auto clip = Ramp(12000);
  EXPECT_EQ(clip->samples(), 12000);
  EXPECT_EQ(calls, 0) << "nothing is made before a voice that is heard takes it";
  const auto voice = mixer.Acquire();
  mixer.SetClip(voice, clip);
  EXPECT_EQ(clip->renderedFrames(), 0) << "playable at once: taking it makes nothing yet";
  ASSERT_TRUE(clip->RenderUntil(3000, 1.0));
  const int edge = clip->renderedFrames();
  EXPECT_GE(edge, 3000);
  // Rendering may run past the requested frame, but by less than one slice.
  EXPECT_LT(edge, 3000 + AudioClip::kSliceFrames);
  mixer.Play(voice);
  device.Advance(8000.0f / synth::kSampleRate);
  const auto& out = device.captured();
  ASSERT_EQ(out.size(), 16000u);
  for (int i = 0; i < 8000; i += 250) {
    // The mono ramp is read from the left output channel, at index 2 * i. Frame 250 holds 0.0251
    // if it is rendered, and a frame at or past the edge must be silent.
    const float expected = i < edge ? static_cast<float>(i + 1) / 10000.0f : 0.0f;
    EXPECT_FLOAT_EQ(out[static_cast<size_t>(2 * i)], expected) << i;
  }
  // The renderer has left nonzero values just past the edge, so a zero here shows that the mixer
  // obeys the edge rather than the buffer contents.
  EXPECT_EQ(out[static_cast<size_t>(2 * edge)], 0.0f) << "the first frame past the edge";
  EXPECT_TRUE(mixer.isPlaying(voice)) << "silence past the edge is not the end";
  // The position keeps running through the silence, so sound made later joins in at the right
  // place instead of being delayed.
  EXPECT_NEAR(mixer.time(voice), 8000.0f / synth::kSampleRate, 1e-4f);

  mixer.RenderAhead(0.5f, 1.0);
  EXPECT_TRUE(clip->isReady()) << "half a second past frame 8000 is the end of this clip";
  device.ClearCapture();
  device.Advance(2000.0f / synth::kSampleRate);
  // The capture was cleared, so its first sample is clip frame 8000, and the ramp stores i + 1.
  EXPECT_FLOAT_EQ(device.captured()[0], 8001.0f / 10000.0f) << "the voice reads the samples once they exist";
  EXPECT_FLOAT_EQ(clip->Sample(11999, 0), 1.2f);
}

TEST_F(AudioProgressiveClip, AudioThreadReadsTheEdgeWhileTheMainThreadRenders) {
  // The audio side runs on its own thread, as under the sound card, while the main thread renders
  // a slice at a time. Looping, it reads the edge over and over; whatever it hears is silence or
  // the ramp itself, one step up from frame to frame, never storage the renderer has not written.
  auto clip = Ramp(9000);
  const auto voice = mixer.Acquire();
  mixer.SetClip(voice, clip);
  mixer.SetLoop(voice, true);
  mixer.Play(voice);
  // The audio thread only counts bad samples; the expectation is checked on the main thread after
  // the join.
  std::atomic<int> wrong{0};
  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<float> block(64 * VoiceMixer::kChannels);
    while (running.load()) {
      mixer.Mix(block.data(), 64);
      // Starts at the second frame so that each left sample has a predecessor. Steps across two
      // blocks are not compared.
      for (size_t i = 2; i < block.size(); i += 2) {
        const float before = block[i - 2], now = block[i];
        // The threshold lies between frame 0 at 0.0001 and frame 1 at 0.0002.
        const bool wraps = now <= 1.5e-4f;  // frame 0 again after the end
        // Neighbours must differ by 0.0001 unless one of them is silence or the loop has wrapped.
        // The tolerance absorbs float rounding.
        if (before != 0 && now != 0 && !wraps && std::abs(now - before - 1e-4f) > 1e-6f) ++wrong;
        // The last of the 9000 frames holds 0.9, the highest value that may be heard.
        if (now < 0 || now > 0.9f + 1e-6f) ++wrong;
      }
    }
  });
  while (!clip->isReady()) {
    // Asking for a single frame beyond the edge keeps each call small, and the sleep lets the
    // audio thread read between two moves of the edge.
    clip->RenderUntil(clip->renderedFrames() + 1, 1.0);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Leaves the audio thread reading for a while after the clip is complete, so the switch to
  // finished data is covered too.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  running = false;
  // The thread uses locals by reference, so it has to end before they are read for the result or
  // go out of scope.
  audio.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(clip->isReady());
}

TEST(AudioMusicStream, ProgressiveMusicEqualsAOneShotRender) {
  auto progressive = synth::DeferRecipe(synth::kMusicRecipe);
  ASSERT_NE(progressive, nullptr);
  EXPECT_TRUE(progressive->isProgressive());
  EXPECT_EQ(progressive->channels(), 2);
  EXPECT_NEAR(progressive->length(), 32.0f, 1e-3f);
  EXPECT_FALSE(progressive->isReady());
  progressive->Queue();
  int frames = 0, firstAudible = -1;
  // The tiny budget spreads the work over many calls, as a frame loop would. firstAudible stays -1
  // until a call leaves finished frames behind.
  while (AudioClip::RenderPending(0.0005)) {
    ++frames;
    if (firstAudible < 0 && progressive->renderedFrames() > 0) firstAudible = frames;
  }
  EXPECT_GE(firstAudible, 1) << "the warm-up before the top comes out as nothing";
  const auto oneShot = synth::RenderRecipe(synth::kMusicRecipe);
  EXPECT_TRUE(std::ranges::equal(progressive->data(), oneShot->data()));

  // Slices of any size make the same stream.
  auto stream = synth::StreamMusic();
  std::vector<float> odd(static_cast<size_t>(synth::kSampleRate) * 2 * 4);
  // Sizes run 1, 8, 57, 400, 2801, 1602 and so on, within 1 to 3001. Progress follows the frames
  // actually returned, which may be fewer than requested, and the minimum keeps the last call
  // inside the four-second buffer.
  for (int done = 0, size = 1; done < synth::kSampleRate * 4; size = size * 7 % 3001 + 1)
    done += stream->Render(odd.data() + 2 * done, std::min(size, synth::kSampleRate * 4 - done));
  // Just the first four seconds are compared, since the buffer holds no more.
  EXPECT_TRUE(std::ranges::equal(odd, oneShot->data().first(odd.size())));
}

TEST(AudioDeferredClip, UnheardVoicePlaysAShapedClipWithoutMakingIt) {
  VoiceMixer mixer;
  NullAudioDevice device(mixer);  // not capturing: nobody hears it
  EXPECT_FALSE(mixer.synthesis());
  for (float pitch : {1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    auto clip = synth::DeferRecipe("Buy");
    auto music = synth::DeferRecipe(synth::kMusicRecipe);
    const auto voice = mixer.Acquire(), loop = mixer.Acquire();
    mixer.SetClip(voice, clip);
    mixer.SetPitch(voice, pitch);
    mixer.Play(voice);
    mixer.SetClip(loop, music);
    mixer.SetLoop(loop, true);
    mixer.Play(loop);
    // The length comes from the clip's shape, so reading it makes nothing.
    const float duration = clip->length() / pitch;
    device.Advance(duration - 0.02f);
    EXPECT_TRUE(mixer.isPlaying(voice));
    // The device counts real seconds but the voice counts clip seconds: 0.02 s before the end is
    // 0.04 s of clip at pitch 2.
    EXPECT_NEAR(mixer.time(voice), clip->length() - 0.02f * pitch, 1e-3f);
    // Goes from 0.02 s before the end to 0.02 s after it, so rounding to whole frames cannot
    // decide the result. The looping music must play on.
    device.Advance(0.04f);
    EXPECT_FALSE(mixer.isPlaying(voice)) << "ends at its length over the pitch";
    EXPECT_TRUE(mixer.isPlaying(loop));
    EXPECT_FALSE(clip->isReady());
    EXPECT_EQ(music->renderedFrames(), 0);
    EXPECT_EQ(AudioClip::pendingCount(), 0u) << "nothing waits to be made";
    // Both voices go back before the next pitch, and none is left holding the music when capturing
    // starts below.
    mixer.Release(voice);
    mixer.Release(loop);
  }
  // Once the output is heard, the clips the voices hold are made.
  auto clip = synth::DeferRecipe("Tick");
  const auto voice = mixer.Acquire();
  mixer.SetClip(voice, clip);
  // Switching capture on must make the clip a voice already holds, within this call and without a
  // new SetClip or Play.
  device.SetCapture(true);
  EXPECT_TRUE(clip->isReady());
}

// --- haptics ---------------------------------------------------------------------------------

TEST(AudioHaptics, PulsesReachTheSinkAndAreHarmlessWithoutOne) {
  {
    // The scope ends the capture, so the pulses further down run without a sink. One strong and
    // two light pulses would expose swapped counters.
    HapticsCapture capture;
    Haptics::Strong();
    Haptics::Light();
    Haptics::Light();
    EXPECT_EQ(capture.strong(), 1);
    EXPECT_EQ(capture.light(), 2);
  }
  // Without a sink and without a controller (the test machine has none) a pulse does nothing
  // but say so once.
  LogCapture log;
  Haptics::Strong();
  Haptics::Light();
  // Zero is accepted as well, because the message appears once and an earlier pulse in the same
  // process may have used it up.
  EXPECT_LE(log.Count("no game controller"), 1);
  Haptics::Shutdown();
}

}  // namespace
}  // namespace hc
