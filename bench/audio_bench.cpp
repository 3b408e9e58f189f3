// Cost of the sound side: mixing many playing voices, and making the procedural clips at start.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/game_audio.h"
#include "audio/sfx.h"
#include "platform/audio/synth.h"
#include "platform/audio/voice_mixer.h"
#include "platform/engine.h"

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
