#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "platform/audio/synth.h"
#include "platform/audio/voice_mixer.h"
#include "platform/haptics.h"
#include "platform/log.h"

namespace hc {
namespace {

struct Level {
  float peak = 0;
  double rms = 0;
  bool finite = true;
};

Level Measure(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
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
  EXPECT_EQ(synth::EffectRecipeNames().size(), 46u) << "one per sound id, and four second takes";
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
  EXPECT_LT(std::abs(d[0] - d[d.size() - 2]), 0.1f);
}

TEST(AudioSynth, TakesOfOneEffectDiffer) {
  const std::pair<const char*, const char*> takes[] = {
      {"Hit", "Hit2"}, {"Slash", "Slash2"}, {"Swipe", "Swipe2"}, {"Coins", "Coins2"}};
  for (const auto& [first, second] : takes) {
    SCOPED_TRACE(first);
    auto a = synth::RenderRecipe(first), b = synth::RenderRecipe(second);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->data(), b->data());
  }
}

TEST(AudioSynth, RenderingRepeatsExactly) {
  EXPECT_EQ(synth::RenderRecipe("MobWin")->data(), synth::RenderRecipe("MobWin")->data())
      << "the synthesiser's noise is its own, seeded per recipe";
}

TEST(AudioSynth, UnknownRecipeIsLoggedAndGivesNothing) {
  LogCapture log;
  EXPECT_EQ(synth::RenderRecipe("Kazoo"), nullptr);
  EXPECT_EQ(synth::DeferRecipe("Kazoo"), nullptr);
  EXPECT_TRUE(log.Contains("Kazoo", LogLevel::Error));
  EXPECT_FALSE(synth::HasRecipe("Kazoo"));
  EXPECT_TRUE(synth::HasRecipe("Music"));
}

TEST(AudioSynth, BuildingBlocksStayInRange) {
  synth::Buffer b(0.5f);
  synth::Note note;
  note.wave = synth::Wave::Saw;
  note.hz = 8000;
  note.endHz = 20;
  note.gate = 0.3f;
  note.volume = 1;
  synth::AddNote(b, 0, note);
  synth::ApplyFilter(b, synth::FilterMode::LowPass, 2000, 0.95f);
  synth::Reverb(b, 1.0f, 0.5f);
  synth::Echo(b, 0.05f, 0.9f, 1.0f);
  EXPECT_TRUE(Measure(b.data()).finite) << "a ringing filter, full reverb and strong echo stay stable";
  synth::Normalize(b, 0.8f);
  EXPECT_NEAR(b.Peak(), 0.8f, 1e-5f);
  synth::FadeOut(b, 0.1f);
  EXPECT_EQ(b.data().back(), 0.0f);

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
  EXPECT_NEAR(pluck.Length(0), 0.16f, 1e-6f);
}

// --- deferred clips --------------------------------------------------------------------------

TEST(AudioDeferredClip, IsMadeOnceOnFirstUse) {
  int made = 0;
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
  clip->Prepare();
  EXPECT_EQ(clip->data().size(), 960u);
  EXPECT_EQ(made, 1);
}

TEST(AudioDeferredClip, VoiceMakesItBeforeTheAudioThreadSeesIt) {
  VoiceMixer mixer;
  auto clip = synth::DeferRecipe("Tick");
  ASSERT_NE(clip, nullptr);
  const VoiceMixer::VoiceId voice = mixer.Acquire();
  mixer.SetClip(voice, clip);
  EXPECT_TRUE(clip->isReady());
  mixer.Play(voice);
  std::vector<float> out(256 * 2);
  mixer.Mix(out.data(), 256);
  EXPECT_GT(Measure(out).peak, 0.05f);
}

TEST(AudioDeferredClip, BadMakerGivesAnEmptyClip) {
  LogCapture log;
  auto clip = AudioClip::CreateDeferred("broken", [] { return AudioClip::Pcm{{1, 2, 3}, 5, 48000}; });
  EXPECT_EQ(clip->samples(), 0);
  EXPECT_TRUE(log.Contains("broken", LogLevel::Error));
  auto none = AudioClip::CreateDeferred("none", nullptr);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->samples(), 0);
}

// --- haptics ---------------------------------------------------------------------------------

TEST(AudioHaptics, PulsesReachTheSinkAndAreHarmlessWithoutOne) {
  {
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
  EXPECT_LE(log.Count("no game controller"), 1);
  Haptics::Shutdown();
}

}  // namespace
}  // namespace hc
