/*
 * Checks the audio code from decibel arithmetic up to a device running its own thread. Most voice
 * tests mix constant-valued clips through a null device: control calls go to the mixer, Advance
 * makes the device mix that much time, and the captured samples or the reported state are compared
 * with values worked out by hand. Nothing is mixed between two Advance calls, which lets a test
 * look at the moment when a command is issued but not yet applied. The last tests put the queue,
 * the mixer and the SDL device on real threads, where only order and final state can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/spsc_queue.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/log.h"

namespace hc {
namespace {

constexpr int kRate = AudioClip::kDefaultFrequency;

// A mono clip holding one value in every frame, so a mixed sample reads as value x gain.
std::shared_ptr<const AudioClip> ConstantClip(float seconds, float value = 0.5f) {
  // The frame count is truncated, so a length that is not a whole number of frames loses its last
  // fraction.
  return AudioClip::Create("constant", std::vector<float>(static_cast<size_t>(seconds * kRate), value));
}

// Counts from in interleaved samples, not frames. An empty range gives 0, and a NaN is passed over
// because std::max keeps its first argument when the comparison is false.
float Peak(const std::vector<float>& samples, size_t from = 0) {
  float peak = 0;
  for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST(AudioMixerParameters, DecibelsMapToGain) {
  struct Case {
    float decibels;
    float gain;
  };
  // Gain is 10^(dB/20): -20 dB gives 0.1 and -6.0206 dB gives 0.5. NaN has to read as silence,
  // since a NaN gain would spoil every sample it multiplies.
  const Case cases[] = {{0, 1},   {-6.0206f, 0.5f}, {-20, 0.1f}, {-40, 0.01f}, {6.0206f, 2},
                        {-80, 0}, {-100, 0},        {-200, 0},   {NAN, 0}};
  for (const auto& c : cases) EXPECT_NEAR(DecibelsToGain(c.decibels), c.gain, 1e-4f) << c.decibels;
  EXPECT_NEAR(GainToDecibels(0.5f), -6.0206f, 1e-3f);
  // The logarithm of zero is not finite, so zero gain is compared with the named constant, and
  // exactly.
  EXPECT_EQ(GainToDecibels(0), kSilentDecibels);
}

TEST(AudioMixerParameters, SetAndGetExposedParametersByName) {
  auto mixer = AudioMixer::Create("Game");
  auto sfx = mixer->AddGroup("Sfx", "SfxAttenuation");
  auto music = mixer->AddGroup("Music", "MusicAttenuation");
  // Ui hangs under Sfx, so the -15 dB set on Sfx further down has to reach it as well.
  auto ui = mixer->AddGroup("Ui", "", sfx.get());

  // Starts away from 0 so that reading 0 proves GetFloat wrote the variable.
  float value = 42;
  EXPECT_TRUE(mixer->GetFloat("SfxAttenuation", value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(mixer->SetFloat("SfxAttenuation", -15));
  EXPECT_TRUE(mixer->GetFloat("SfxAttenuation", value));
  EXPECT_EQ(value, -15);
  EXPECT_NEAR(sfx->gain(), DecibelsToGain(-15), 1e-6f);
  EXPECT_NEAR(ui->gain(), DecibelsToGain(-15), 1e-6f) << "a child group is attenuated with its parent";
  EXPECT_EQ(music->gain(), 1) << "parameters act on their own group only";

  EXPECT_TRUE(mixer->SetFloat("MusicAttenuation", -100));
  EXPECT_TRUE(mixer->GetFloat("MusicAttenuation", value));
  EXPECT_EQ(value, -100) << "mute reads back as written";
  EXPECT_EQ(music->gain(), 0);
  // Values below the range are clamped when stored: -1000 reads back as kMinDecibels, while -100
  // above came back unchanged.
  EXPECT_TRUE(mixer->SetFloat("MusicAttenuation", -1000));
  EXPECT_TRUE(mixer->GetFloat("MusicAttenuation", value));
  EXPECT_EQ(value, kMinDecibels);

  // A failed GetFloat must leave the output alone, so 7 has to survive. The refused NaN likewise
  // leaves Sfx at -15 dB until ClearFloat returns it to full gain.
  value = 7;
  EXPECT_FALSE(mixer->SetFloat("Unknown", -3));
  EXPECT_FALSE(mixer->GetFloat("Unknown", value));
  EXPECT_FALSE(mixer->SetFloat("SfxAttenuation", NAN));
  EXPECT_EQ(value, 7);
  EXPECT_TRUE(mixer->ClearFloat("SfxAttenuation"));
  EXPECT_EQ(sfx->gain(), 1);
  EXPECT_EQ(mixer->FindMatchingGroups("Master/Sfx").size(), 2u);  // Sfx and Sfx/Ui
  EXPECT_EQ(sfx->audioMixer(), mixer);
}

// A mixer driven by the null device, capturing what it mixes.
class VoiceMixerTest : public ::testing::Test {
 protected:
  VoiceMixerTest() : device(mixer) { device.SetCapture(true); }

  // Takes a voice and gives it the clip, but does not start it, so a test can set volume, pitch or
  // group before Play.
  VoiceMixer::VoiceId Voice(std::shared_ptr<const AudioClip> clip) {
    const auto voice = mixer.Acquire();
    mixer.SetClip(voice, std::move(clip));
    return voice;
  }

  // Must stay above device: members are built in this order and destroyed in reverse, so the mixer
  // exists for as long as the device that refers to it.
  VoiceMixer mixer;
  NullAudioDevice device;
};

TEST_F(VoiceMixerTest, GroupAttenuationScalesTheVoice) {
  auto game = AudioMixer::Create("Game");
  auto sfx = game->AddGroup("Sfx", "SfxAttenuation");
  struct Case {
    float decibels;
    float volume;
    float sample;  // of a 0.5 clip
  };
  // The expected sample is clip value x group gain x voice volume. For -20 dB at volume 0.5 that
  // is 0.5 x 0.1 x 0.5 = 0.025.
  const Case cases[] = {{0, 1, 0.5f}, {-6.0206f, 1, 0.25f}, {0, 0.5f, 0.25f}, {-20, 0.5f, 0.025f}, {-100, 1, 0}};
  for (const auto& c : cases) {
    const auto voice = Voice(ConstantClip(1));
    mixer.SetOutputGroup(voice, sfx);
    mixer.SetVolume(voice, c.volume);
    // Set before Play, so the voice must start at this gain; a glide from the previous case would
    // show in the minimum or the peak below.
    game->SetFloat("SfxAttenuation", c.decibels);
    mixer.Play(voice);
    // The capture grows with each Advance, so samples of the previous case have to go first.
    device.ClearCapture();
    device.Advance(0.1f);
    const auto& out = device.captured();
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(Peak(out), c.sample, 1e-5f) << c.decibels << " dB";
    // Peak and minimum together pin every captured sample to the same value, from the first frame
    // on.
    EXPECT_NEAR(*std::min_element(out.begin(), out.end()), c.sample, 1e-5f) << c.decibels << " dB";
    EXPECT_TRUE(mixer.isPlaying(voice)) << "silence is not stopping";
    mixer.Release(voice);
  }
}

TEST_F(VoiceMixerTest, MuteWhilePlayingGlidesToSilence) {
  auto game = AudioMixer::Create("Game");
  auto music = game->AddGroup("Music", "MusicAttenuation");
  const auto voice = Voice(ConstantClip(1));
  mixer.SetOutputGroup(voice, music);
  mixer.Play(voice);
  // Lets the voice sound at full gain first, so the mute lands on a running voice and not on a
  // starting one.
  device.Advance(0.05f);
  game->SetFloat("MusicAttenuation", -100);
  device.ClearCapture();
  device.Advance(0.05f);
  const auto& out = device.captured();
  EXPECT_GT(out.front(), 0) << "the change glides rather than steps";
  // The ramp length is in frames and Peak takes samples, hence the channel factor. After the ramp
  // the output must be exactly zero, not merely quiet.
  EXPECT_EQ(Peak(out, VoiceMixer::kGainRampFrames * VoiceMixer::kChannels), 0);
}

// The master limiter: a loud sum stays under full scale without going silent, a quiet signal is
// left exactly as it was, and the gain comes back once the loud part is over.
TEST_F(VoiceMixerTest, MasterLimiterHoldsLoudSumsUnderFullScaleAndLeavesQuietOnesAlone) {
  std::vector<float> wave(static_cast<size_t>(kRate));
  for (size_t i = 0; i < wave.size(); ++i)
    wave[i] = 0.8f * std::sin(2.0f * 3.14159265f * 220.0f * static_cast<float>(i) / kRate);
  const auto sine = AudioClip::Create("sine", wave);

  std::vector<VoiceMixer::VoiceId> loud;
  // Three constants of 0.9 and three sines of 0.8 started together add up to as much as 3 x 0.9 +
  // 3 x 0.8 = 5.1, far over full scale.
  for (int i = 0; i < 6; ++i) loud.push_back(Voice(i % 2 ? sine : ConstantClip(1, 0.9f)));
  for (auto voice : loud) mixer.Play(voice);
  device.ClearCapture();
  device.Advance(0.5f);
  // The capture begins with the very first loud frame, so the limiter may not overshoot even while
  // its gain is coming down.
  EXPECT_LE(Peak(device.captured()), PeakLimiter::kCeiling);
  EXPECT_GT(Peak(device.captured()), 0.9f) << "limited, not muted";
  for (auto voice : loud) mixer.Release(voice);

  // Two seconds of quiet bring the gain back; from then on nothing is changed.
  const auto quiet = Voice(ConstantClip(4, 0.5f));
  // The clip lasts 4 seconds, so the 2.2 seconds mixed below stay inside it and the minimum is not
  // spoiled by silence after its end.
  mixer.Play(quiet);
  device.Advance(2.0f);
  device.ClearCapture();
  device.Advance(0.2f);
  const auto& out = device.captured();
  ASSERT_FALSE(out.empty());
  // Compared exactly: the gain has to return to 1 itself, because a value just short of it would
  // still alter quiet sound.
  EXPECT_EQ(*std::min_element(out.begin(), out.end()), 0.5f);
  EXPECT_EQ(Peak(out), 0.5f);
}

TEST(PeakLimiter, FollowsEachFrameAndSilencesBrokenSamples) {
  PeakLimiter limiter(kRate);
  // A quiet frame, a loud one, a broken one, in one block.
  std::vector<float> block{0.25f, -0.5f, 3.0f, -1.5f, NAN, 0.1f};
  // The count is in frames, so 3 covers all six samples, and the block is changed in place.
  limiter.Process(block.data(), 3);
  // The first frame comes out untouched although a loud one follows it, so the gain reduction must
  // not reach back within the block.
  EXPECT_EQ(block[0], 0.25f);
  EXPECT_EQ(block[1], -0.5f);
  // The louder side sets the gain for the frame: 3.0 needs ceiling / 3, which turns -1.5 on the
  // other side into -ceiling / 2 and keeps the stereo balance.
  EXPECT_NEAR(block[2], PeakLimiter::kCeiling, 1e-6f);
  EXPECT_NEAR(block[3], -PeakLimiter::kCeiling / 2, 1e-6f) << "both sides by the same gain";
  // One NaN silences the whole frame, including the valid 0.1 beside it.
  EXPECT_EQ(block[4], 0.0f);
  EXPECT_EQ(block[5], 0.0f);
  // The reduction outlasts the loud frame; the broken frame after it must neither reset the gain
  // nor turn it into NaN.
  EXPECT_LT(limiter.gain(), 1.0f);
}

TEST_F(VoiceMixerTest, PitchResamplesTheClip) {
  // A half-second clip lasts 0.5 / pitch seconds.
  for (float pitch : {1.0f, 2.0f, 0.5f, 1.5f}) {
    const auto voice = Voice(ConstantClip(0.5f));
    mixer.SetPitch(voice, pitch);
    mixer.Play(voice);
    const float duration = 0.5f / pitch;
    // Stops 10 ms of output before the end. At pitch 2 the clip lasts 0.25 s, so after 0.24 s the
    // position is 0.48 s, which is 0.5 - 0.01 x 2.
    device.Advance(duration - 0.01f);
    EXPECT_TRUE(mixer.isPlaying(voice)) << pitch;
    EXPECT_NEAR(mixer.time(voice), 0.5f - 0.01f * pitch, 1e-3f) << "time is in seconds of the clip";
    // Carries the voice 10 ms past its end, so the check does not depend on which exact frame is
    // the last.
    device.Advance(0.02f);
    EXPECT_FALSE(mixer.isPlaying(voice)) << pitch;
    EXPECT_EQ(mixer.time(voice), 0) << "an ended clip rewinds";
    mixer.Release(voice);
  }
}

TEST_F(VoiceMixerTest, HalfPitchInterpolatesBetweenFrames) {
  std::vector<float> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.0f;
  const auto voice = Voice(AudioClip::Create("ramp", ramp));
  mixer.SetPitch(voice, 0.5f);
  mixer.Play(voice);
  // Asks for 1000 output frames, which at half pitch use up only the first 500 frames of the clip.
  device.Advance(1000.0f / kRate);
  const auto& out = device.captured();
  ASSERT_EQ(out.size(), 2000u);
  // The odd step visits even and odd k in turn. Even k land on a clip frame; odd k fall between
  // two, as with k = 37 at position 18.5, where the value must be 0.0185.
  for (int k = 0; k < 1000; k += 37) {
    EXPECT_NEAR(out[static_cast<size_t>(2 * k)], k / 2000.0f, 1e-6f) << k;
    EXPECT_EQ(out[static_cast<size_t>(2 * k)], out[static_cast<size_t>(2 * k + 1)]) << "mono goes to both sides";
  }
}

TEST_F(VoiceMixerTest, StereoClipKeepsItsSides) {
  std::vector<float> frames;
  // The sides differ in sign and size, so swapping them, averaging them or slipping by one sample
  // would show at once.
  for (int i = 0; i < 4800; ++i) frames.insert(frames.end(), {0.5f, -0.25f});
  const auto voice = Voice(AudioClip::Create("stereo", frames, 2));
  mixer.Play(voice);
  device.Advance(0.05f);
  const auto& out = device.captured();
  for (size_t i = 0; i < out.size(); i += 2) {
    ASSERT_EQ(out[i], 0.5f);
    ASSERT_EQ(out[i + 1], -0.25f);
  }
  EXPECT_NEAR(mixer.time(voice), 0.05f, 1e-4f);
}

TEST_F(VoiceMixerTest, PauseKeepsThePositionAndUnPauseGoesOn) {
  const auto voice = Voice(ConstantClip(1));
  mixer.Play(voice);
  device.Advance(0.2f);
  mixer.Pause(voice);
  EXPECT_FALSE(mixer.isPlaying(voice));
  EXPECT_EQ(mixer.state(voice), VoiceMixer::State::Paused);
  // Drops the sound from before the pause, so the peak below covers paused time only.
  device.ClearCapture();
  device.Advance(0.5f);
  EXPECT_EQ(Peak(device.captured()), 0) << "a paused voice is silent";
  EXPECT_NEAR(mixer.time(voice), 0.2f, 1e-4f);
  mixer.UnPause(voice);
  EXPECT_TRUE(mixer.isPlaying(voice));
  device.Advance(0.1f);
  EXPECT_NEAR(mixer.time(voice), 0.3f, 1e-4f);
  // Play on a paused voice starts again from the beginning.
  mixer.Pause(voice);
  // Gives the audio side a mix in which to take up the pause, so that Play then meets a voice
  // paused on both sides.
  device.Advance(0.1f);
  mixer.Play(voice);
  device.Advance(0.05f);
  // Had Play resumed like UnPause, the position would be about 0.35 s.
  EXPECT_NEAR(mixer.time(voice), 0.05f, 1e-4f);
}

TEST_F(VoiceMixerTest, LoopWrapsAndStopRewinds) {
  const auto voice = Voice(ConstantClip(0.25f));
  mixer.SetLoop(voice, true);
  mixer.Play(voice);
  // Goes round the 0.25 s clip twice and 0.1 s into the third pass: 0.6 - 2 x 0.25 = 0.1.
  device.Advance(0.6f);
  EXPECT_TRUE(mixer.isPlaying(voice));
  EXPECT_NEAR(mixer.time(voice), 0.1f, 1e-4f);
  EXPECT_EQ(*std::min_element(device.captured().begin(), device.captured().end()), 0.5f) << "no gap at the wrap";

  mixer.Stop(voice);
  EXPECT_FALSE(mixer.isPlaying(voice));
  EXPECT_EQ(mixer.time(voice), 0);
  // Mixing after Stop must not bring back the old position from the audio side.
  device.Advance(0.1f);
  EXPECT_EQ(mixer.time(voice), 0);
  mixer.Play(voice);
  device.Advance(0.05f);
  EXPECT_NEAR(mixer.time(voice), 0.05f, 1e-4f) << "play after stop starts at the beginning";
}

TEST_F(VoiceMixerTest, SetTimeSeeks) {
  const auto voice = Voice(ConstantClip(1));
  mixer.SetTime(voice, 0.75f);
  mixer.Play(voice);
  device.Advance(0.2f);
  EXPECT_NEAR(mixer.time(voice), 0.95f, 1e-4f) << "a stopped voice starts where it was put";
  mixer.SetTime(voice, 0.1f);
  // Read before the next Advance, so the new position has to come from the control side.
  EXPECT_NEAR(mixer.time(voice), 0.1f, 1e-4f);
  device.Advance(0.1f);
  EXPECT_NEAR(mixer.time(voice), 0.2f, 1e-4f);
  mixer.SetTime(voice, 5);
  // Only 10 ms are needed to end the voice, because the seek to 5 s was clamped to the end of the
  // one-second clip.
  device.Advance(0.01f);
  EXPECT_FALSE(mixer.isPlaying(voice)) << "a seek past the end clamps into the clip, then ends";
}

TEST_F(VoiceMixerTest, ControlSideAnswersBeforeTheAudioThreadCatchesUp) {
  const auto voice = Voice(ConstantClip(0.1f));
  // No mix happens between this call and the next two checks, so the answers cannot depend on the
  // audio side.
  mixer.Play(voice);
  EXPECT_TRUE(mixer.isPlaying(voice)) << "playing at once, not one callback later";
  EXPECT_EQ(mixer.time(voice), 0);
  device.Advance(0.2f);
  EXPECT_FALSE(mixer.isPlaying(voice)) << "the end of the clip comes back from the audio side";
  // Leaves a command pending after the clip has ended; the voice must not count as playing again
  // just because the audio side is behind.
  mixer.SetVolume(voice, 0.5f);
  EXPECT_FALSE(mixer.isPlaying(voice)) << "a pending change does not bring back an old state";
}

TEST_F(VoiceMixerTest, ReplacedClipLivesUntilTheAudioSideHasLetGo) {
  auto first = ConstantClip(1);
  std::weak_ptr<const AudioClip> watch = first;
  // Moves the test's own reference away. Keeping it would hold the clip alive and watch could
  // never expire.
  const auto voice = Voice(std::move(first));
  mixer.Play(voice);
  device.Advance(0.01f);
  mixer.SetClip(voice, ConstantClip(1, 0.25f));
  // Sync may free only what the audio side no longer uses. No mix has run since SetClip, so the
  // old clip must survive this call.
  mixer.Sync();
  EXPECT_FALSE(watch.expired()) << "the audio side has not yet seen the new clip";
  EXPECT_FALSE(mixer.isPlaying(voice)) << "a new clip stops the voice";
  device.Advance(0.01f);
  mixer.Sync();
  EXPECT_TRUE(watch.expired());
}

TEST_F(VoiceMixerTest, CommandsBeyondTheQueueWaitTheirTurn) {
  const auto voice = Voice(ConstantClip(1));
  mixer.Play(voice);
  // Overfills the queue without a mix in between. The surplus may be neither dropped nor
  // reordered, or an older volume could end up in force.
  for (int i = 0; i < VoiceMixer::kQueueCapacity + 100; ++i) mixer.SetVolume(voice, (i % 2) ? 0.2f : 0.4f);
  mixer.SetVolume(voice, 0.5f);
  EXPECT_GT(mixer.commandsInFlight(), static_cast<size_t>(VoiceMixer::kQueueCapacity));
  device.Advance(0.1f);
  // A single Advance has to take in the queue and the surplus waiting behind it.
  EXPECT_EQ(mixer.commandsInFlight(), 0u);
  EXPECT_NEAR(device.captured().back(), 0.25f, 1e-6f) << "the last volume wins";
}

TEST_F(VoiceMixerTest, VoicesRunOutAndComeBack) {
  std::vector<VoiceMixer::VoiceId> voices;
  for (int i = 0; i < VoiceMixer::kMaxVoices; ++i) voices.push_back(mixer.Acquire());
  EXPECT_EQ(std::count(voices.begin(), voices.end(), VoiceMixer::kNoVoice), 0);
  {
    LogCapture log;
    EXPECT_EQ(mixer.Acquire(), VoiceMixer::kNoVoice);
    EXPECT_EQ(mixer.Acquire(), VoiceMixer::kNoVoice);
    EXPECT_EQ(log.Count("voices are in use"), 1) << "logged once, not per refusal";
  }
  mixer.Play(VoiceMixer::kNoVoice);  // a missing voice is ignored
  EXPECT_FALSE(mixer.isPlaying(VoiceMixer::kNoVoice));

  // A released voice comes back clean: full volume, normal pitch, no loop.
  mixer.SetClip(voices[3], ConstantClip(0.1f));
  mixer.SetVolume(voices[3], 0.1f);
  mixer.SetPitch(voices[3], 3);
  mixer.SetLoop(voices[3], true);
  mixer.Play(voices[3]);
  // No Advance separates the old use of this voice from the new one, so the commands of both reach
  // the audio side together and must be applied in order.
  mixer.Release(voices[3]);
  const auto again = Voice(ConstantClip(0.1f));
  // All other voices are still held, so the released one is the only one that can be handed out.
  EXPECT_EQ(again, voices[3]);
  mixer.Play(again);
  device.Advance(0.05f);
  // A volume of 0.1 left from the previous use would give 0.05 here.
  EXPECT_NEAR(device.captured().back(), 0.5f, 1e-6f);
  EXPECT_NEAR(mixer.time(again), 0.05f, 1e-4f);
  // Brings the total to 0.11 s for a 0.1 s clip; a loop setting left over would keep it playing.
  device.Advance(0.06f);
  EXPECT_FALSE(mixer.isPlaying(again));
}

TEST_F(VoiceMixerTest, NullDeviceCarriesFractionsOfAFrame) {
  // The 600 steps add up to 10 seconds. Rounding each step by itself could add up to many frames,
  // while carrying the remainder keeps the total within one.
  for (int i = 0; i < 600; ++i) device.Advance(1.0f / 60.0f);
  EXPECT_NEAR(static_cast<double>(device.framesMixed()), 10.0 * kRate, 1.0);
  // Negative and NaN times must mix nothing and leave the frame count as it is.
  device.Advance(-1);
  device.Advance(NAN);
  EXPECT_NEAR(static_cast<double>(device.framesMixed()), 10.0 * kRate, 1.0);
}

TEST(AudioHandOff, QueueDeliversInOrderAcrossThreads) {
  // Far smaller than the number of values sent, so the indices wrap many times and both sides can
  // meet a full or an empty queue.
  SpscQueue<uint32_t> queue(64);
  constexpr uint32_t kCount = 200000;
  std::thread consumer([&] {
    uint32_t expected = 0, value = 0;
    while (expected < kCount) {
      if (!queue.TryPop(value)) continue;
      ASSERT_EQ(value, expected);
      ++expected;
    }
  });
  // The counter moves on only after a successful push, so a value refused by a full queue is
  // offered again and none is skipped.
  for (uint32_t i = 0; i < kCount;)
    if (queue.TryPush(i)) ++i;
  consumer.join();
  EXPECT_EQ(queue.size(), 0u);
  uint32_t value;
  EXPECT_FALSE(queue.TryPop(value));
}

TEST(AudioHandOff, MixerOnItsOwnThreadFollowsTheControlSide) {
  // The audio side runs on another thread, as under the SDL callback, while the main thread
  // plays and stops voices; when the main thread is done, what it asked for is what plays.
  VoiceMixer mixer;
  auto clip = ConstantClip(0.05f, 0.01f);
  std::atomic<bool> running{true};
  std::thread audio([&] {
    std::vector<float> buffer(256 * VoiceMixer::kChannels);
    while (running.load()) mixer.Mix(buffer.data(), 256);
  });
  std::vector<VoiceMixer::VoiceId> voices;
  for (int i = 0; i < 32; ++i) {
    voices.push_back(mixer.Acquire());
    mixer.SetClip(voices.back(), clip);
    // Looping keeps the 50 ms clip from ending by itself, so the final state depends on the
    // commands alone.
    mixer.SetLoop(voices.back(), true);
  }
  for (int round = 0; round < 2000; ++round) {
    const auto voice = voices[static_cast<size_t>(round) % voices.size()];
    // Every third round stops the voice first, so Play meets both stopped and running voices.
    if (round % 3 == 0) mixer.Stop(voice);
    mixer.Play(voice);
    mixer.SetPitch(voice, 0.5f + static_cast<float>(round % 5) * 0.25f);
    mixer.Sync();
  }
  // Leaves the even voices stopped and the odd ones playing, the pattern checked at the end.
  for (size_t i = 0; i < voices.size(); i += 2) mixer.Stop(voices[i]);
  while (mixer.commandsInFlight() > 0) mixer.Sync();
  // Once the queue is drained, one more mix makes sure the last batch has been applied.
  std::vector<float> buffer(16 * VoiceMixer::kChannels);
  // The audio thread has to be joined before this thread calls Mix, so that two threads never mix
  // at once.
  running = false;
  audio.join();
  mixer.Mix(buffer.data(), 16);
  for (size_t i = 0; i < voices.size(); ++i) EXPECT_EQ(mixer.isPlaying(voices[i]), i % 2 == 1) << i;
}

TEST(SdlAudioDevice, CallbackDrivesTheMixer) {
  // The dummy driver runs the callback thread without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Declared before the device, so it is destroyed after it and the callback never outlives the
  // mixer it drives.
  VoiceMixer mixer;
  auto device = SdlAudioDevice::Open(mixer);
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->isNull());
  const auto voice = mixer.Acquire();
  mixer.SetClip(voice, ConstantClip(0.02f));
  mixer.Play(voice);
  // Waits for the audio thread to play the clip to its end (bounded; it takes 20 ms of audio).
  for (int i = 0; i < 500 && mixer.isPlaying(voice); ++i) {
    // The loop gives up after 500 waits of 10 ms, about 5 seconds, so a device that never plays
    // fails the test instead of hanging it.
    mixer.Sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(mixer.isPlaying(voice));
  EXPECT_GT(device->callbacks(), 0u);
}

TEST(SdlAudioDevice, WithoutASoundCardTheGameFallsBackToTheNullDevice) {
  VoiceMixer mixer;
  EXPECT_TRUE(OpenAudioDevice(mixer, /*headless=*/true)->isNull());
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because setenv may invalidate the pointer that getenv returned.
  const std::string restore = saved ? saved : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    LogCapture log;
    auto device = OpenAudioDevice(mixer, /*headless=*/false);
    EXPECT_TRUE(device->isNull());
    EXPECT_TRUE(log.Contains("null device", LogLevel::Warning));
  }
  // A variable that was unset must be unset again rather than set to an empty value, so later
  // tests find the environment as it was.
  if (saved)
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hc
