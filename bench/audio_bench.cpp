// Cost of the sound side: mixing many playing voices, making the procedural clips, and how that
// making is spread over frames: the worst frame of the warm-up, and how soon the music is heard.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "audio/game_audio.h"
#include "audio/sfx.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/engine.h"

namespace hc {
namespace {

// One second of output (48,000 stereo frames, in device-sized blocks) with 32 looping voices at
// mixed pitches, the worst the effects pool sees in a busy fight.
void BM_MixOneSecondOf32Sources(benchmark::State& state) {
  VoiceMixer mixer;
  std::vector<float> samples(static_cast<size_t>(AudioClip::kDefaultFrequency / 4));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 97) / 97.0f - 0.5f;
  auto clip = AudioClip::Create("bench", std::move(samples));
  for (int i = 0; i < 32; ++i) {
    const VoiceMixer::VoiceId voice = mixer.Acquire();
    mixer.SetClip(voice, clip);
    mixer.SetLoop(voice, true);
    mixer.SetPitch(voice, 0.8f + 0.025f * static_cast<float>(i));
    mixer.SetVolume(voice, 0.5f);
    mixer.Play(voice);
  }
  mixer.Sync();
  constexpr int kBlock = 512;
  std::vector<float> out(kBlock * VoiceMixer::kChannels);
  for (auto _ : state) {
    for (int frames = 0; frames < mixer.sampleRate(); frames += kBlock) mixer.Mix(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixOneSecondOf32Sources)->Unit(benchmark::kMicrosecond);

// Every effect recipe once: what the game pays when it makes its clips at start.
void BM_SynthesiseAllEffects(benchmark::State& state) {
  for (auto _ : state)
    for (std::string_view name : synth::EffectRecipeNames()) benchmark::DoNotOptimize(synth::RenderRecipe(name));
}
BENCHMARK(BM_SynthesiseAllEffects)->Unit(benchmark::kMillisecond);

void BM_SynthesiseMusicLoop(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(synth::RenderRecipe(synth::kMusicRecipe));
}
BENCHMARK(BM_SynthesiseMusicLoop)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The windowed warm-up: every effect and the music queued at once, then made a budget per frame
// as the audio system does. Reports the worst frame and how many frames it takes.
void BM_WarmUpWorstFrame(benchmark::State& state) {
  double worst = 0, frames = 0;
  for (auto _ : state) {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    for (std::string_view name : synth::EffectRecipeNames()) clips.push_back(synth::DeferRecipe(name));
    clips.push_back(synth::DeferRecipe(synth::kMusicRecipe));
    for (const auto& clip : clips) clip->Queue();
    frames = 0;
    for (bool more = true; more; ++frames) {
      const auto start = Clock::now();
      more = AudioClip::RenderPending(AudioSystem::kRenderBudgetSeconds);
      worst = std::max(worst, MsSince(start));
    }
  }
  state.counters["worst frame ms"] = worst;
  state.counters["frames"] = frames;
}
BENCHMARK(BM_WarmUpWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// The music starting on a heard device, frame by frame at 60 fps as the audio system runs it:
// synthesis stays ahead of the voice, then mixing. Reports the frames (and synthesis time) until
// the first audible sample, and the worst frame until the whole loop is made.
void BM_MusicFirstAudibleSample(benchmark::State& state) {
  double firstFrame = 0, firstMs = 0, worst = 0, frames = 0;
  for (auto _ : state) {
    VoiceMixer mixer;
    NullAudioDevice device(mixer);
    device.SetCapture(true);
    auto music = synth::DeferRecipe(synth::kMusicRecipe);
    const auto voice = mixer.Acquire();
    double spent = 0;
    firstFrame = -1;
    const auto play = Clock::now();
    mixer.SetClip(voice, music);
    mixer.SetLoop(voice, true);
    mixer.Play(voice);
    for (frames = 1; !music->isReady() || firstFrame < 0; ++frames) {
      const auto start = Clock::now();
      mixer.RenderAhead(AudioSystem::kRenderLeadSeconds, AudioSystem::kRenderBudgetSeconds);
      const double used = MsSince(start) / 1000;
      if (used < AudioSystem::kRenderBudgetSeconds) AudioClip::RenderPending(AudioSystem::kRenderBudgetSeconds - used);
      const double cost = MsSince(start);
      worst = std::max(worst, cost);
      spent += cost;
      device.ClearCapture();
      device.Advance(1.0f / 60.0f);
      const auto& out = device.captured();
      if (firstFrame < 0 && std::any_of(out.begin(), out.end(), [](float v) { return v != 0; })) {
        firstFrame = frames;
        firstMs = spent;
        benchmark::DoNotOptimize(MsSince(play));
      }
    }
  }
  state.counters["first audible frame"] = firstFrame;
  state.counters["synthesis ms to it"] = firstMs;
  state.counters["worst frame ms"] = worst;
  state.counters["frames to whole loop"] = frames;
}
BENCHMARK(BM_MusicFirstAudibleSample)->Unit(benchmark::kMillisecond)->Iterations(3);

// What start-up really pays: the effects player from its template, with its 210 sources and 42
// records on deferred clips (none is synthesised until it plays or an idle frame warms it).
void BM_MakeSfxPlayerAtStart(benchmark::State& state) {
  Engine engine;
  RegisterAudioTemplates();
  for (auto _ : state) {
    Sfx* sfx = Sfx::Instance();
    benchmark::DoNotOptimize(sfx);
    state.PauseTiming();
    engine.world().DestroyImmediate(sfx->gameObject());
    state.ResumeTiming();
  }
  Templates::Clear();
}
BENCHMARK(BM_MakeSfxPlayerAtStart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hc
