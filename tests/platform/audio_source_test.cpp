/*
 * Checks playback through a whole engine without sound hardware. The tests put a source on a game
 * object, step the engine by hand and read the result from the source's clock, the samples the
 * null device captured, the log or the mixer's count of voices in use. Expected positions are
 * therefore plain multiples of the step length. The tests make a source before they touch the
 * audio system, its device or its mixer.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {
namespace {

// Seconds per frame. The expected values below depend on it: a half-second clip lasts ten steps.
constexpr float kStep = 0.05f;

// A flat signal makes the captured sample equal to the clip value times the gains applied to it,
// so a test can check volume without caring about position.
std::shared_ptr<const AudioClip> ConstantClip(float seconds, float value = 0.5f) {
  return AudioClip::Create("constant",
                           std::vector<float>(static_cast<size_t>(seconds * AudioClip::kDefaultFrequency), value));
}

// A headless engine at a fixed step; its audio system plays on the null device.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The object stays inactive until the clip and playOnAwake are set, because activation is the
  // moment playOnAwake takes effect. Adding the component to an active object would enable it with
  // its fields still at their defaults.
  AudioSource* MakeSource(std::shared_ptr<const AudioClip> clip, bool playOnAwake) {
    GameObject* object = GameObject::CreateInactive("Speaker");
    auto* source = object->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->playOnAwake = playOnAwake;
    object->SetActive(true);
    return source;
  }
  // Dereferences without a check, so the system and its null device must exist by the time it is
  // called.
  NullAudioDevice& device() { return *AudioSystem::Get()->nullDevice(); }

  Engine engine;
};

TEST_F(AudioSourceTest, HeadlessEngineGetsTheNullDevice) {
  MakeSource(nullptr, false);
  ASSERT_NE(AudioSystem::Get(), nullptr);
  EXPECT_EQ(engine.GetSystem<AudioSystem>(), AudioSystem::Get()) << "one system, found through the engine";
  EXPECT_NE(AudioSystem::Get()->nullDevice(), nullptr);
}

TEST_F(AudioSourceTest, PlaybackFollowsTheFrameLoop) {
  AudioSource* source = MakeSource(ConstantClip(0.5f), false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  engine.StepFrames(4, kStep);
  EXPECT_NEAR(source->time(), 4 * kStep, 1e-4f);
  source->Pause();
  // Eight frames have passed but the clock must still read 0.2 s, the position at the pause.
  engine.StepFrames(4, kStep);
  EXPECT_NEAR(source->time(), 4 * kStep, 1e-4f);
  source->UnPause();
  engine.StepFrames(4, kStep);
  EXPECT_NEAR(source->time(), 8 * kStep, 1e-4f);
  // Three more steps would take the position from 0.4 s to 0.55 s, past the end at 0.5 s.
  engine.StepFrames(3, kStep);
  EXPECT_FALSE(source->isPlaying()) << "the half-second clip has ended";
  source->loop = true;
  source->Play();
  // Twelve steps are 0.6 s, which wraps once around the 0.5 s clip and leaves 0.1 s.
  engine.StepFrames(12, kStep);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.1f, 1e-4f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, FieldsReachTheVoiceEachFrame) {
  auto mixer = AudioMixer::Create("Game");
  AudioSource* source = MakeSource(ConstantClip(2), false);
  source->Play();
  device().SetCapture(true);
  engine.Step(kStep);
  EXPECT_NEAR(device().captured().back(), 0.5f, 1e-6f);

  source->volume = 0.5f;
  source->outputAudioMixerGroup = mixer->AddGroup("Sfx", "SfxAttenuation");
  // -6.0206 dB is a gain of one half, so the output is 0.5 (clip) * 0.5 (volume) * 0.5 (group) =
  // 0.125.
  mixer->SetFloat("SfxAttenuation", -6.0206f);
  engine.Step(kStep);
  EXPECT_NEAR(device().captured().back(), 0.125f, 1e-5f);

  // Plain conversion of -100 dB would give a gain of 0.00001 and a tiny nonzero sample. The exact
  // comparison with zero below requires a real cut-off.
  mixer->SetFloat("SfxAttenuation", -100);
  device().ClearCapture();
  engine.Step(kStep);
  EXPECT_EQ(device().captured().back(), 0.0f) << "a source at -100 dB is silent";
  EXPECT_TRUE(source->isPlaying());

  source->pitch = 2;
  // Time counts in clip seconds, so at pitch 2 one step of 0.05 s moves it by 0.1 s.
  const float before = source->time();
  engine.Step(kStep);
  EXPECT_NEAR(source->time() - before, 2 * kStep, 1e-4f);

  // The state is checked both before and after a step: the change shows at once, and the next
  // frame neither resumes the old clip nor starts the new one.
  source->clip = ConstantClip(1);
  EXPECT_FALSE(source->isPlaying()) << "a new clip has not started yet";
  engine.Step(kStep);
  EXPECT_FALSE(source->isPlaying()) << "assigning a clip stops the old one";
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  AudioSource* source = MakeSource(ConstantClip(1), true);
  EXPECT_TRUE(source->isPlaying());
  engine.StepFrames(2, kStep);
  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  {
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(log.Contains("can not play a disabled audio source", LogLevel::Warning));
  }
  // playOnAwake applies to each enabling, not just the first, and the 0.1 s played earlier is
  // forgotten.
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0) << "enabling again starts from the beginning";

  AudioSource* quiet = MakeSource(ConstantClip(1), false);
  EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourcesGiveTheirVoiceBack) {
  MakeSource(nullptr, false);
  VoiceMixer& mixer = AudioSystem::Get()->mixer();
  // Read after the first source exists, so whatever that one holds is part of both counts.
  const int base = mixer.voicesInUse();
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 10; ++i) sources.push_back(MakeSource(ConstantClip(1), true));
  EXPECT_EQ(mixer.voicesInUse(), base + 10);
  for (AudioSource* s : sources) Destroy(s->gameObject());
  // The voices need to be back only after a frame has run, not right after Destroy.
  engine.Step(kStep);
  EXPECT_EQ(mixer.voicesInUse(), base);
}

TEST_F(AudioSourceTest, SourcesOutlivingTheirSystemGoQuiet) {
  AudioSource* source = MakeSource(ConstantClip(1), true);
  // Replacing the system (a program adding its own) detaches the sources of the old one.
  engine.EmplaceSystem<AudioSystem>(Engine::kOrderAudio, true);
  EXPECT_FALSE(source->isPlaying());
  // A detached source must accept Play without effect and must not attach itself to the new system
  // on the next frame.
  source->Play();
  engine.Step(kStep);
  EXPECT_FALSE(source->isPlaying());
  // No expectation follows: the point is that tearing down a source whose system is gone runs
  // through without a crash.
  Destroy(source->gameObject());
  engine.Step(kStep);
}

}  // namespace
}  // namespace hc
