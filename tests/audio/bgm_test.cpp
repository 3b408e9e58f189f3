/*
 * Checks how the music player fades, pauses, stops and changes clips by stepping an engine and
 * reading the audio source after a known number of frames. Commands go through Bgm's static
 * functions, while the fixture's pointers watch the one instance and its source. With a fade time
 * of one second and steps of 0.1 s, a full fade takes ten frames, which is where the frame counts
 * come from. Several tests give a new command in the middle of a fade to see which of the two
 * wins.
 */
#include "audio/bgm.h"

#include <gtest/gtest.h>

#include "audio/game_audio.h"
#include "levels/settings.h"
#include "platform/core/engine.h"

namespace hc {
namespace {

constexpr float kStep = 0.1f;

// A constant signal is enough, since the tests read the source's state and not its sound. Thirty
// seconds is longer than any test plays, so the looping clip never wraps and time() can be
// compared directly.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds = 30.0f) {
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * AudioClip::kDefaultFrequency), 0.5f));
}

// The music player from its stored template, fading over one second, stepped at 0.1 s.
class BgmTest : public ::testing::Test {
 protected:
  // The templates have to be registered before Instance is called, because the player is made from
  // one of them.
  BgmTest() {
    RegisterAudioTemplates();
    bgm = Bgm::Instance();
    bgm->fadeTime = 1.0f;
    source = bgm->audioSource.Get();
  }
  // Templates and audio settings are static and outlive the fixture, so they are cleared here for
  // the next test.
  ~BgmTest() override {
    Templates::Clear();
    SettingsAudio::Reset();
  }
  void Frames(int n) { engine.StepFrames(n, kStep); }

  Engine engine;
  Bgm* bgm = nullptr;
  AudioSource* source = nullptr;
  std::shared_ptr<const AudioClip> song = Clip("song"), other = Clip("other");
};

TEST_F(BgmTest, TemplateLoopsTheMusicOnTheMusicGroup) {
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->outputAudioMixerGroup, GameMixer::MusicGroup());
  EXPECT_EQ(bgm->audioMixerGroup->audioMixer(), GameMixer::Mixer());
  EXPECT_TRUE(bgm->gameObject()->survivesLoad());
  EXPECT_FALSE(Bgm::hasClip());
  ASSERT_TRUE(SettingsAudio::musicMixer);
  EXPECT_EQ(SettingsAudio::musicMixer(), GameMixer::Mixer());
}

TEST_F(BgmTest, PlayFadesInLinearly) {
  Bgm::Play(song);
  EXPECT_TRUE(Bgm::hasClip());
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->volume, 0);
  // The last value repeats 1.0 to show that the volume stays put once the fade is over.
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f};
  for (float volume : expected) {
    Frames(1);
    EXPECT_NEAR(source->volume, volume, 1e-4f);
  }
  EXPECT_FALSE(bgm->isFading());
}

TEST_F(BgmTest, PlayOfThePlayingClipChangesNothing) {
  Bgm::Play(song);
  Frames(4);
  const float volume = source->volume, time = source->time();
  Bgm::Play(song);
  EXPECT_EQ(source->volume, volume);
  EXPECT_EQ(source->time(), time) << "not restarted";
  Frames(20);
  Bgm::Play(song);
  EXPECT_EQ(source->volume, 1.0f);
  // 4 + 20 frames of 0.1 s make 2.4 s, so neither repeated Play moved the clip.
  EXPECT_NEAR(source->time(), 2.4f, 1e-3f);
}

TEST_F(BgmTest, PauseFadesOutThenPausesAndPlayStartsOver) {
  Bgm::Play(song);
  Frames(15);
  Bgm::Pause();
  Frames(5);
  EXPECT_NEAR(source->volume, 0.5f, 1e-4f);
  EXPECT_TRUE(source->isPlaying());
  // Together with the five frames before, this is one frame more than the fade takes.
  Frames(6);
  EXPECT_EQ(source->volume, 0);
  EXPECT_FALSE(source->isPlaying()) << "paused at the end of its fade";
  const float pausedAt = source->time();
  Frames(5);
  EXPECT_EQ(source->time(), pausedAt);

  Bgm::Play(song);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->time(), 0) << "a paused clip plays again from its beginning";
  EXPECT_EQ(source->volume, 0);
  Frames(5);
  EXPECT_NEAR(source->volume, 0.5f, 1e-4f);
}

TEST_F(BgmTest, PlayDuringThePauseFadeCancelsThePause) {
  Bgm::Play(song);
  Frames(15);
  Bgm::Pause();
  Frames(5);
  Bgm::Play(other);
  // Twenty frames outlast both the rest of the pause fade and the new fade in, so a pause that was
  // still alive would show as a silent source.
  Frames(20);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, other);
  EXPECT_EQ(source->volume, 1.0f);
}

// Back on the home screen while the music is still fading out for the gameplay: the same music
// asked for again keeps sounding, from where it is, instead of going silent at the fade's end.
TEST_F(BgmTest, PlayOfTheSameClipDuringAFadeOutCancelsItWithoutStartingOver) {
  // Pause and Stop have the same signature, so one body covers both ways of fading out.
  for (void (*fadeOut)() : {&Bgm::Pause, &Bgm::Stop}) {
    Bgm::Play(song);
    Frames(15);
    const float before = source->time();
    fadeOut();
    Frames(5);
    EXPECT_NEAR(source->volume, 0.5f, 1e-4f);
    Bgm::Play(song);
    Frames(20);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, song);
    EXPECT_EQ(source->volume, 1.0f);
    // The 5 frames of fading out and the 20 after Play add up to 2.5 s of unbroken playing.
    EXPECT_NEAR(source->time(), before + 2.5f, 1e-3f) << "not started over";
    // And a later pause still pauses.
    Bgm::Pause();
    Frames(11);
    EXPECT_FALSE(source->isPlaying());
    source->Stop();
  }
}

TEST_F(BgmTest, ResumeContinuesWherePausedAtTheSameVolume) {
  Bgm::Play(song);
  Frames(15);
  Bgm::Pause();
  Frames(15);
  const float pausedAt = source->time();
  Bgm::Resume();
  EXPECT_TRUE(source->isPlaying());
  // The pause left the volume at 0 and Resume starts no fade, so the clip moves on by 0.3 s
  // unheard.
  Frames(3);
  EXPECT_NEAR(source->time(), pausedAt + 0.3f, 1e-3f);
  EXPECT_EQ(source->volume, 0) << "Resume leaves the volume alone";
}

TEST_F(BgmTest, RestartPlaysTheHeldClipFromItsBeginning) {
  Bgm::Play(song);
  Frames(15);
  Bgm::Restart();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, song);
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(source->volume, 0);
  Frames(10);
  EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(BgmTest, SetVolumeDucksLinearlyOverGameTime) {
  Bgm::Play(song);
  Frames(12);
  Bgm::SetVolume(0.25f, 1);
  // Going from 1 to 0.25 in ten frames takes 0.075 off each frame, which leaves 0.625 after five.
  const float expected[] = {0.925f, 0.85f, 0.775f, 0.7f, 0.625f};
  for (float volume : expected) {
    Frames(1);
    EXPECT_NEAR(source->volume, volume, 1e-4f);
  }
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_NEAR(source->volume, 0.625f, 1e-4f) << "a fade stands still while game time does";
  Time::SetTimeScale(1);
  // Five of the fade's ten steps were still to come when time stopped, and six frames carry it
  // past its end.
  Frames(6);
  EXPECT_EQ(source->volume, 0.25f);
  EXPECT_TRUE(source->isPlaying());

  Bgm::SetVolume(0.8f, 0);
  EXPECT_EQ(source->volume, 0.8f) << "no time: at once";
}

TEST_F(BgmTest, StopFadesOutAndStops) {
  Bgm::Play(song);
  Frames(12);
  Bgm::Stop();
  Frames(11);
  EXPECT_FALSE(source->isPlaying());
  // Stop rewinds the clip, whereas a pause keeps its position.
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(source->volume, 0);
}

TEST_F(BgmTest, PlayAfterAStopThatIsStillFadingKeepsTheNewMusic) {
  Bgm::Play(song);
  Frames(12);
  Bgm::Stop();
  Frames(4);
  Bgm::Play(other);
  Frames(20);
  EXPECT_TRUE(source->isPlaying()) << "the old stop fade does not stop the new music";
  EXPECT_EQ(source->clip, other);
  EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(BgmTest, PauseFadeThatEndsDoesNotForgetALaterRecordedFade) {
  // A duck that ends while a pause fade runs must leave that fade recorded, so a play still
  // cancels it.
  Bgm::Play(song);
  Frames(12);
  // This duck lasts three frames and the pause fade ten, so after the five frames below only the
  // pause fade is left. If the duck's end had cleared the record, isFading would be false there
  // and Play would have nothing to cancel.
  Bgm::SetVolume(0.5f, 0.3f);
  Bgm::Pause();
  Frames(5);
  EXPECT_TRUE(bgm->isFading());
  Bgm::Play(other);
  Frames(20);
  EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace hc
