/*
 * Exercises the sound effect player against a headless engine, mostly by stepping game time in
 * fixed amounts and reading back sources, mixer levels, captured samples and counted haptic
 * pulses. One fixture builds players by hand from constant-value clips, so thresholds, pool size
 * and record lookup can be varied test by test. The other registers the real audio templates and
 * checks the synthesised records, lazy clip creation and the settings hooks. Several hooks and the
 * game's mixer are static state shared between tests, so whatever a test changes there is put back
 * before the next one. Small components that trigger sounds from buttons, toggles, panels and
 * animations are driven through the same player.
 */
#include "audio/sfx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "audio/button_sound.h"
#include "audio/game_audio.h"
#include "audio/sfx_play.h"
#include "levels/settings.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/haptics.h"
#include "platform/core/random.h"

namespace hc {
namespace {

using ID = Sfx::SfxID;
constexpr float kStep = 0.05f;

// All samples hold the same value, so the captured output can be predicted whatever the play
// position. The default 2 s outlasts the steps taken in the tests that use it, so a source that
// stops there was stopped by the player and did not run out.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds = 2.0f, float value = 0.5f) {
  return AudioClip::Create(name,
                           std::vector<float>(static_cast<size_t>(seconds * AudioClip::kDefaultFrequency), value));
}

// Fields other than the id and clips keep their defaults. An empty clip list is allowed and gives
// a record that is found but has nothing to play.
Sfx::SfxSound Record(ID id, std::vector<std::shared_ptr<const AudioClip>> clips) {
  Sfx::SfxSound sound;
  sound.sfxID = id;
  sound.clips = std::move(clips);
  return sound;
}

// A headless engine at a fixed step, with a player built as scene data would build it: fields
// set on the inactive object, then activated.
class SfxTest : public ::testing::Test {
 protected:
  // The fixed seed makes draws from Random repeat from run to run, which the tests of clip choice
  // and pitch spread lean on.
  SfxTest() { Random::Seed(7); }

  // The returned pointer is not owned by the caller. Tests that build several players in a loop
  // destroy the game object at the end of each pass.
  Sfx* MakeSfx(std::vector<Sfx::SfxSound> sounds, int perClip = 5) {
    GameObject* object = GameObject::CreateInactive("Sfx");
    Sfx* sfx = object->AddComponent<Sfx>();
    sfx->sfxSounds = std::move(sounds);
    sfx->maxPlayingSourcesPerClip = perClip;
    sfx->audioMixerGroup = group;
    // Must come last: the pool is made at wake from the per-clip count and the mixer group, so
    // values set afterwards would not shape it.
    object->SetActive(true);
    return sfx;
  }
  // Clips are compared by pointer, not by name, so two clips both called "busy" count apart. The
  // source's whole condition is added as 0 or 1.
  int PlayingSourcesOf(const Sfx& sfx, const std::shared_ptr<const AudioClip>& clip) const {
    int count = 0;
    for (AudioSource* source : sfx.audioSources()) count += source->isPlaying() && source->clip == clip;
    return count;
  }
  // Steps past the start of game time, where the pulse spacing would refuse a first pulse.
  void SkipStart() { engine.StepFrames(10, kStep); }

  // Declared first, so it is built before the mixer and group and destroyed after them. The
  // group's initialiser uses the mixer, so those two must keep their order as well.
  Engine engine;
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Test");
  std::shared_ptr<AudioMixerGroup> group = mixer->AddGroup("Sfx", "SfxAttenuation");
};

TEST_F(SfxTest, PoolIsMadeOnceAtWakeWithSilentNonLoopingSources) {
  Sfx* sfx = MakeSfx({});
  // The size is 45 ids times 5 per clip, 225 in all, even though this player has no records: the
  // pool does not depend on the sounds it is given.
  ASSERT_EQ(sfx->audioSources().size(), 45u * 5u);
  for (AudioSource* source : sfx->audioSources()) {
    EXPECT_EQ(source->gameObject()->transform()->parent(), sfx->transform());
    EXPECT_FALSE(source->loop);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->spatialBlend, 0);
    EXPECT_EQ(source->outputAudioMixerGroup, group);
    EXPECT_FALSE(source->isPlaying());
  }
  EXPECT_EQ(MakeSfx({}, 0)->audioSources().size(), 0u) << "no pool at all for 0 per clip";
}

// The same-clip rule: a clip plays on at most one source; a new play inside the threshold is
// dropped, and one past it restarts the clip on the source that plays it.
TEST_F(SfxTest, SameClipRuleDropsOrRestarts) {
  struct Case {
    const char* what;
    bool overrides;  // the record's own threshold (0.1 s) instead of the player's 0.25 s
    int framesBetween;
    bool restarts;
  };
  // At 0.05 s a frame, 4 frames (0.2 s) fall short of 0.25 s and 6 (0.3 s) pass it; for the
  // record's 0.1 s, 1 frame (0.05 s) falls short and 3 (0.15 s) pass. No case sits exactly on a
  // threshold, where float rounding would decide the result.
  const Case cases[] = {
      {"at once", false, 0, false},
      {"inside the player's threshold", false, 4, false},
      {"past the player's threshold", false, 6, true},
      {"long after", false, 20, true},
      {"inside the record's own threshold", true, 1, false},
      {"past the record's own threshold", true, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = Clip("hit");
    Sfx::SfxSound sound = Record(ID::Hit, {clip});
    sound.overrideTimeSameClipThreshold = c.overrides;
    Sfx* sfx = MakeSfx({sound});
    AudioSource* first = sfx->play(ID::Hit);
    ASSERT_NE(first, nullptr);
    engine.StepFrames(c.framesBetween, kStep);
    // Read after the steps, so a dropped play must leave exactly this position, while a restart
    // shows as 0. In the "at once" case both are 0, and the null return alone tells them apart.
    const float before = first->time();
    AudioSource* second = sfx->play(ID::Hit);
    if (c.restarts) {
      EXPECT_EQ(second, first) << "restarted on the same source";
      EXPECT_EQ(first->time(), 0);
    } else {
      EXPECT_EQ(second, nullptr) << "dropped";
      EXPECT_EQ(first->time(), before) << "the first sound goes on";
    }
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(PlayingSourcesOf(*sfx, clip), 1);
    // The step after Destroy lets the removal go through before the next case builds its own
    // player.
    Destroy(sfx->gameObject());
    engine.Step(kStep);
  }
}

TEST_F(SfxTest, TwoClipRecordPlaysBothClipsAtOnceButEachOnOneSource) {
  auto a = Clip("a"), b = Clip("b");
  Sfx* sfx = MakeSfx({Record(ID::Slash, {a, b})});
  std::set<AudioSource*> sources;
  // No time passes between tries, so a try that picks a clip already playing is dropped and
  // returns null. The set can therefore grow only when the other clip is picked for the first
  // time.
  for (int i = 0; i < 30; ++i)
    if (AudioSource* source = sfx->play(ID::Slash)) sources.insert(source);
  EXPECT_EQ(sources.size(), 2u) << "one source per clip, both clips picked within 30 tries";
  EXPECT_EQ(PlayingSourcesOf(*sfx, a), 1);
  EXPECT_EQ(PlayingSourcesOf(*sfx, b), 1);
  EXPECT_EQ(sfx->findAllActiveObjects(ID::Slash).size(), 2u);

  sfx->stopAll(ID::Slash);
  EXPECT_TRUE(sfx->findAllActiveObjects(ID::Slash).empty()) << "every clip of the id stops, not one of them";
}

TEST_F(SfxTest, PitchIsDrawnFromTheRecordRangeOrGiven) {
  struct Case {
    float start, end;
  };
  // Equal ends stand for a fixed pitch, so the spread check further down is skipped for them.
  const Case cases[] = {{1, 1}, {0.8f, 1.2f}, {1.5f, 1.5f}, {0.5f, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    Sfx::SfxSound sound = Record(ID::Swipe, {Clip("swipe")});
    sound.pitchStart = c.start;
    sound.pitchEnd = c.end;
    Sfx* sfx = MakeSfx({sound});
    std::set<float> seen;
    for (int i = 0; i < 40; ++i) {
      AudioSource* source = sfx->play(ID::Swipe);
      ASSERT_NE(source, nullptr);
      EXPECT_GE(source->pitch, c.start);
      EXPECT_LE(source->pitch, c.end);
      seen.insert(source->pitch);
      // Without this the next play would fall inside the same-clip threshold, as no time passes in
      // the loop, and return null.
      sfx->stopAll(ID::Swipe);
    }
    if (c.start != c.end) {
      EXPECT_GT(seen.size(), 10u) << "the pitch varies over the range";
    }
    // The given pitch lies above every range in the table, so it cannot be mistaken for a drawn
    // one.
    AudioSource* given = sfx->playWithPitch(ID::Swipe, 2.0f);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->pitch, 2.0f);
    Destroy(sfx->gameObject());
    engine.Step(kStep);
  }
}

TEST_F(SfxTest, RecordSetsVolumeOnTheSourceAndTheVoicePlaysIt) {
  Sfx::SfxSound sound = Record(ID::Coins, {Clip("coins", 2.0f, 0.5f)});
  sound.volume = 0.5f;
  Sfx* sfx = MakeSfx({sound});
  // Capture has to be on before the step that renders the sound, or there would be no samples to
  // read.
  AudioSystem::Get()->nullDevice()->SetCapture(true);
  AudioSource* source = sfx->play(ID::Coins);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->volume, 0.5f);
  engine.Step(kStep);
  // The clip's constant 0.5 times the record's volume 0.5 gives 0.25; pitch and position do not
  // matter because the samples are all alike.
  EXPECT_NEAR(AudioSystem::Get()->nullDevice()->captured().back(), 0.25f, 1e-4f);

  // The sound switch: the effects group muted at -100 dB leaves the sources playing, silently.
  mixer->SetFloat("SfxAttenuation", GameMixer::OFF_DECIBELS);
  engine.Step(kStep);
  EXPECT_TRUE(source->isPlaying());
  // Exactly zero is expected, not just something small: -100 dB taken as a plain gain of 0.00001
  // would still leave 0.0000025 of the 0.25 heard before.
  EXPECT_EQ(AudioSystem::Get()->nullDevice()->captured().back(), 0.0f);
}

TEST_F(SfxTest, PlaysThatReturnNothing) {
  auto clip = Clip("button");
  {
    SCOPED_TRACE("before the player wakes");
    // Never activated, so its record is in place but no pool has been made.
    GameObject* object = GameObject::CreateInactive("Sleeping");
    Sfx* sleeping = object->AddComponent<Sfx>();
    sleeping->sfxSounds = {Record(ID::Button, {clip})};
    EXPECT_EQ(sleeping->play(ID::Button), nullptr);
    Destroy(object);
    engine.Step(kStep);
  }
  Sfx* sfx = MakeSfx({Record(ID::Button, {clip}), Record(ID::Key, {})});
  EXPECT_EQ(sfx->play(ID::Error), nullptr) << "an id without a record";
  EXPECT_EQ(sfx->play(ID::Key), nullptr) << "a record without clips";
  EXPECT_EQ(MakeSfx({Record(ID::Button, {clip})}, 0)->play(ID::Button), nullptr) << "no pool";
}

// With one source per id the pool holds 45 sources. Each id gets its own clip object, so the
// same-clip rule drops none of the first 45 plays and they use up the whole pool.
TEST_F(SfxTest, FullPoolDropsTheNewPlay) {
  std::vector<Sfx::SfxSound> sounds;
  for (int id = 0; id < Sfx::SFX_ID_COUNT; ++id) sounds.push_back(Record(static_cast<ID>(id), {Clip("busy")}));
  sounds.front().clips.push_back(Clip("spare"));  // a clip nobody plays yet
  Sfx* sfx = MakeSfx(sounds, 1);
  // Starts at 1 to leave the first record, the one with the spare clip, for the Button play below,
  // which takes the 45th and last source.
  for (int id = 1; id < Sfx::SFX_ID_COUNT; ++id) ASSERT_NE(sfx->play(static_cast<ID>(id)), nullptr);
  ASSERT_NE(sfx->play(ID::Button), nullptr);
  // Whichever clip is picked now: the one playing is inside its threshold, the spare finds no source.
  EXPECT_EQ(sfx->findFreeAudioSource(), nullptr);
  // Repeated because the clip is picked anew each time, so both ways of being dropped are likely
  // to be met.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(sfx->play(ID::Button), nullptr);
}

// With two records for one id, playing uses the last and FindSfxSound the first. The query for
// active sources follows the lookup, so it comes back empty while the later clip is sounding.
TEST_F(SfxTest, LaterRecordPlaysWhileLookupsFindTheEarlierOne) {
  auto early = Clip("early"), late = Clip("late");
  Sfx* sfx = MakeSfx({Record(ID::MobWin, {early}), Record(ID::MobWin, {late})});
  ASSERT_TRUE(sfx->HasSfxSound(ID::MobWin));
  EXPECT_EQ(sfx->FindSfxSound(ID::MobWin)->clips.front(), early);
  AudioSource* source = sfx->play(ID::MobWin);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->clip, late);
  EXPECT_TRUE(sfx->findAllActiveObjects(ID::MobWin).empty()) << "the query reads the earlier record's clips";
  EXPECT_FALSE(sfx->HasSfxSound(ID::Goal));
  EXPECT_EQ(sfx->FindSfxSound(ID::MobWin)->ToString(), "MobWin");
}

// Pulses are spaced by at least 0.25 s of game time and gated by the vibration switch.
TEST_F(SfxTest, VibrationIsSpacedAndSwitchable) {
  struct Case {
    const char* what;
    bool enabled;
    float timeScale;
    int framesBetween;
    int pulses;  // after a first pulse and a second try
  };
  // Two frames are 0.1 s, under the 0.25 s spacing, and six are 0.3 s, over it. In the last case
  // 20 frames would be 1 s, but at time scale 0 no game time passes, so the second pulse is still
  // refused.
  const Case cases[] = {
      {"too soon", true, 1, 2, 1},
      {"spaced enough", true, 1, 6, 2},
      {"switched off", false, 1, 6, 0},
      {"game time stands still", true, 0, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so the counts start from zero.
    HapticsCapture haptics;
    Sfx::SfxSound sound = Record(ID::Explosion, {Clip("boom"), Clip("boom 2")});
    sound.vibrate = true;
    Sfx* sfx = MakeSfx({sound, Record(ID::Button, {Clip("quiet")})});
    sfx->vibrationEnabled = c.enabled;
    SkipStart();
    // The first pulse comes from playing a record with the vibrate flag; the second try below
    // calls the pulse directly, so both paths are seen to share one spacing.
    sfx->play(ID::Explosion);
    Time::SetTimeScale(c.timeScale);
    engine.StepFrames(c.framesBetween, kStep);
    sfx->VibrateHard();
    // The scale is global, and the next case's SkipStart needs game time to move again.
    Time::SetTimeScale(1);
    EXPECT_EQ(haptics.strong(), c.pulses);
    EXPECT_EQ(haptics.light(), 0);
    sfx->play(ID::Button);
    EXPECT_EQ(haptics.total(), c.pulses) << "a record without the flag never vibrates";
    Destroy(sfx->gameObject());
    engine.Step(kStep);
  }
}

// Both calls happen at the same moment. The light pulse wins only by coming first, and the strong
// one is refused because the two kinds share one last-pulse time.
TEST_F(SfxTest, LightPulseSharesTheSpacing) {
  HapticsCapture haptics;
  Sfx* sfx = MakeSfx({});
  SkipStart();
  sfx->VibrateLight();
  sfx->VibrateHard();
  EXPECT_EQ(haptics.light(), 1);
  EXPECT_EQ(haptics.strong(), 0);
}

TEST_F(SfxTest, ClassLevelCallsReachTheInstance) {
  auto clip = Clip("tick");
  Sfx* sfx = MakeSfx({Record(ID::Tick, {clip})});
  AudioSource* source = Sfx::Play(ID::Tick);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Sfx::Instance(), sfx);
  Sfx::StopAll(ID::Tick);
  EXPECT_FALSE(source->isPlaying());
  // Works straight after StopAll although no time has passed: the threshold holds back only a clip
  // that is still playing.
  EXPECT_EQ(Sfx::PlayWithPitch(ID::Tick, 0.5f)->pitch, 0.5f);
}

TEST_F(SfxTest, SfxPlayAndAnimationEventSound) {
  auto first = Clip("first"), second = Clip("second");
  Sfx* sfx = MakeSfx({Record(ID::Button, {first}), Record(ID::Confetti, {first, second})});

  GameObject* object = GameObject::CreateInactive("Panel");
  // The player must exist before this object is activated, since the component plays on enable and
  // is given no player of its own.
  auto* player = object->AddComponent<SfxPlay>();
  object->SetActive(true);
  EXPECT_EQ(sfx->findAllActiveObjects(ID::Button).size(), 1u) << "plays its id (Button) when enabled";

  GameObject* figure = GameObject::Create("Figure");
  auto* own = figure->AddComponent<AudioSource>();
  own->playOnAwake = false;
  auto* events = figure->AddComponent<AnimationEventSound>();
  // A random choice between the two clips would come out as the first five times running only
  // about once in 32.
  for (int i = 0; i < 5; ++i) {
    events->play(ID::Confetti);
    EXPECT_EQ(own->clip, first) << "always the first clip, on its own source";
    EXPECT_TRUE(own->isPlaying());
  }
  events->Stop();
  EXPECT_FALSE(own->isPlaying());
  events->play(ID::Goal);  // no record: nothing changes
  EXPECT_FALSE(own->isPlaying());
  player->playOnEnable = false;
  object->SetActive(false);
  // The sound from the first enable would still be playing, as no time has passed, and would hide
  // whether the second enable stays silent.
  sfx->stopAll(ID::Button);
  object->SetActive(true);
  EXPECT_TRUE(sfx->findAllActiveObjects(ID::Button).empty());
}

TEST_F(SfxTest, MinimizeLowersTheEffectsWhileEnabled) {
  struct Case {
    bool soundOn;
    float enabledDb, disabledDb;
  };
  // With the sound on, the effects drop to -15 dB and return to 0. With it off they stay at -100
  // dB both times: neither opening nor closing the panel may make a muted group audible.
  const Case cases[] = {{true, -15, 0}, {false, -100, -100}};
  // The component is handed no mixer, so this player, whose group belongs to the test's mixer, is
  // what connects the two.
  MakeSfx({});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soundOn ? "sound on" : "sound off");
    // Captures the loop variable by reference, so the hook is valid only within this pass. The
    // next pass replaces it, and it is cleared after the loop.
    SoundSettings::soundOn = [&] { return c.soundOn; };
    GameObject* object = GameObject::CreateInactive("Panel");
    object->AddComponent<MinimizeSfxSoundWhenOn>();
    // Starts at a value that no case expects, so a read that wrote nothing would not pass.
    float db = 1;
    object->SetActive(true);
    ASSERT_TRUE(mixer->GetFloat("SfxAttenuation", db));
    EXPECT_EQ(db, c.enabledDb);
    object->SetActive(false);
    ASSERT_TRUE(mixer->GetFloat("SfxAttenuation", db));
    EXPECT_EQ(db, c.disabledDb);
  }
  SoundSettings::soundOn = nullptr;
}

// The stored template: every id has a synthesised record, and the clips are made only on use.
class SfxTemplateTest : public ::testing::Test {
 protected:
  SfxTemplateTest() { RegisterAudioTemplates(); }
  // Undoes the static state that would outlive the test. The body runs before the engine member is
  // destroyed, so the engine still exists while the templates and settings are cleared. The
  // effects level goes back to 0 dB because a test may end with it muted.
  ~SfxTemplateTest() override {
    Templates::Clear();
    SettingsAudio::Reset();
    SoundSettings::soundOn = nullptr;
    Settings::Unload();
    GameMixer::Mixer()->SetFloat(GameMixer::SFX_PARAMETER, 0);
  }
  Engine engine;
};

TEST_F(SfxTemplateTest, EveryIdHasASynthesisedRecord) {
  Sfx* sfx = Sfx::Instance();
  ASSERT_NE(sfx, nullptr);
  EXPECT_EQ(sfx->gameObject()->name(), "Sfx");
  EXPECT_TRUE(sfx->gameObject()->survivesLoad());
  EXPECT_EQ(sfx->audioSources().size(), 225u);
  EXPECT_EQ(sfx->audioMixerGroup, GameMixer::SfxGroup());
  ASSERT_EQ(sfx->sfxSounds.size(), 45u);
  std::set<const AudioClip*> clips;
  for (int id = 0; id < Sfx::SFX_ID_COUNT; ++id) {
    // Records are stored in id order, so the id doubles as the index; the check on sfxID below
    // guards that.
    const auto& sound = sfx->sfxSounds[static_cast<size_t>(id)];
    SCOPED_TRACE(sound.ToString());
    EXPECT_EQ(static_cast<int>(sound.sfxID), id);
    ASSERT_FALSE(sound.clips.empty());
    EXPECT_EQ(sound.clips.front()->name(), sound.ToString()) << "the first clip is the recipe named after the id";
    for (const auto& clip : sound.clips) clips.insert(clip.get());
    EXPECT_GT(sound.volume, 0);
    EXPECT_LE(sound.volume, 1);
    EXPECT_LE(sound.pitchStart, sound.pitchEnd);
  }
  // 45 first clips and 4 second takes make 49. The set holds pointers, so a clip used by two
  // records would be counted once and lower the number.
  EXPECT_EQ(clips.size(), 49u) << "no clip shared between ids; four ids have a second take";
}

TEST_F(SfxTemplateTest, HeadlessPlaysForTheClipsLengthWithoutMakingIt) {
  Sfx* sfx = Sfx::Instance();
  // References into the player's records, valid as long as the record list is not changed.
  const auto& tick = sfx->FindSfxSound(ID::Tick)->clips.front();
  const auto& buy = sfx->FindSfxSound(ID::Buy)->clips.front();
  AudioSource* source = sfx->play(ID::Tick);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_GT(tick->length(), 0.01f) << "the length is known without the samples";
  // Gives up after 100 steps, 5 s of game time, so a tick that never ends fails the check below
  // rather than hanging the test.
  engine.StepUntil([&] { return !source->isPlaying(); }, kStep, 100);
  EXPECT_FALSE(source->isPlaying()) << "a short tick ends by itself";
  // Pitch 2 plays the 0.9 s purchase in 0.45 s.
  AudioSource* fast = sfx->playWithPitch(ID::Buy, 2);
  ASSERT_NE(fast, nullptr);
  // Eight frames are 0.4 s, just short of the 0.45 s; two more make 0.5 s, past the end.
  engine.StepFrames(8, kStep);
  EXPECT_TRUE(fast->isPlaying());
  engine.StepFrames(2, kStep);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_FALSE(tick->isReady()) << "nobody hears a headless run: nothing was synthesised";
  EXPECT_FALSE(buy->isReady());
  EXPECT_EQ(AudioClip::pendingCount(), 0u);

  // A test that listens gets the samples: the clip is made when it plays.
  AudioSystem::Get()->nullDevice()->SetCapture(true);
  sfx->play(ID::Tick);
  // Checked before any step: the samples are there as soon as play returns, not after a wait.
  EXPECT_TRUE(tick->isReady());
  engine.Step(kStep);
  EXPECT_GT(*std::max_element(AudioSystem::Get()->nullDevice()->captured().begin(),
                              AudioSystem::Get()->nullDevice()->captured().end()),
            0.01f);
}

TEST_F(SfxTemplateTest, SettingsHooksReachThePlayer) {
  Sfx* sfx = Sfx::Instance();
  // The hook is tested for being set first, since calling an empty one would throw.
  ASSERT_TRUE(SettingsAudio::sfxMixer);
  EXPECT_EQ(SettingsAudio::sfxMixer(), GameMixer::Mixer());
  ASSERT_TRUE(SettingsAudio::setVibration);
  SettingsAudio::setVibration(false);
  EXPECT_FALSE(sfx->vibrationEnabled);
  SettingsAudio::setVibration(true);
  EXPECT_TRUE(sfx->vibrationEnabled);
}

TEST_F(SfxTemplateTest, SettingsLoaderMutesAndRestoresTheEffects) {
  Settings settings;
  float db = 1;
  // Goes off, on, off, so that muting is seen both from the starting level and after a restore. It
  // ends muted, which the fixture's destructor puts right.
  for (bool on : {false, true, false}) {
    settings.audio = on;
    SettingsLoader::Apply(settings);
    ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::SFX_PARAMETER, db));
    EXPECT_EQ(db, on ? 0 : -100);
  }
  settings.music = false;
  settings.vibration = false;
  SettingsLoader::Apply(settings);
  ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::MUSIC_PARAMETER, db));
  EXPECT_EQ(db, -100);
  // Reset by hand, because the fixture's destructor restores only the effects level.
  GameMixer::Mixer()->SetFloat(GameMixer::MUSIC_PARAMETER, 0);
  EXPECT_FALSE(Sfx::Instance()->vibrationEnabled);

  // The minimiser reads the same record's switch.
  Settings::Instance().audio = false;
  GameObject* object = GameObject::Create("Panel");
  object->AddComponent<MinimizeSfxSoundWhenOn>();
  ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::SFX_PARAMETER, db));
  EXPECT_EQ(db, -100);
  // Switched on while the panel is still open. Closing it then gives 0 dB, so the switch is read
  // again on disable and not remembered from when the panel opened.
  Settings::Instance().audio = true;
  object->SetActive(false);
  ASSERT_TRUE(GameMixer::Mixer()->GetFloat(GameMixer::SFX_PARAMETER, db));
  EXPECT_EQ(db, 0);
}

TEST_F(SfxTest, ButtonAndToggleSounds) {
  auto click = Clip("click"), on = Clip("on"), off = Clip("off"), coins = Clip("coins");
  Sfx* sfx = MakeSfx({Record(ID::Button, {click}), Record(ID::ToggleOn, {on}), Record(ID::ToggleOff, {off}),
                      Record(ID::Coins, {coins})});

  GameObject* buttonObject = GameObject::CreateInactive("Button");
  auto* button = buttonObject->AddComponent<Button>();
  buttonObject->AddComponent<ButtonSound>();
  // A second sound component on the same button: each listens for itself, so one press plays both
  // sounds.
  auto* coinsSound = buttonObject->AddComponent<ButtonSound>();
  coinsSound->sfxID = ID::Coins;
  buttonObject->SetActive(true);
  button->Press();
  EXPECT_EQ(PlayingSourcesOf(*sfx, click), 1) << "the default id";
  EXPECT_EQ(PlayingSourcesOf(*sfx, coins), 1);

  struct Case {
    bool start, set;
    int onPlays, offPlays;
  };
  // Only a change of state sounds: off to on plays one clip, on to off the other, and setting on
  // again plays neither.
  const Case cases[] = {{false, true, 1, 0}, {true, false, 0, 1}, {true, true, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.set);
    GameObject* toggleObject = GameObject::CreateInactive("Toggle");
    auto* toggle = toggleObject->AddComponent<Toggle>();
    toggleObject->AddComponent<ToggleSound>();
    toggleObject->SetActive(true);
    // Sets the starting state without telling listeners, so a sound counted below can come only
    // from the next call.
    toggle->SetIsOnWithoutNotify(c.start);
    toggle->SetIsOn(c.set);
    EXPECT_EQ(PlayingSourcesOf(*sfx, on), c.onPlays);
    EXPECT_EQ(PlayingSourcesOf(*sfx, off), c.offPlays);
    // The 2 s clips would otherwise still be playing in the next case and spoil its counts.
    sfx->stopAll(ID::ToggleOn);
    sfx->stopAll(ID::ToggleOff);
    Destroy(toggleObject);
    engine.Step(kStep);
  }

  // A sound component destroyed before its button leaves no listener behind.
  sfx->stopAll(ID::Button);
  // Removes the component with the default id; the one for coins stays on the button, so only the
  // click is checked.
  Destroy(buttonObject->GetComponent<ButtonSound>());
  engine.Step(kStep);
  button->Press();
  EXPECT_EQ(PlayingSourcesOf(*sfx, click), 0);
}

TEST(SfxIdNames, FollowTheTable) {
  EXPECT_EQ(SfxIdName(ID::Button), "Button");
  EXPECT_EQ(SfxIdName(ID::Hit), "Hit");
  EXPECT_EQ(SfxIdName(ID::Goal), "Goal");
  EXPECT_EQ(SfxIdName(ID::TileActivated), "TileActivated");
  // One past the last id: a value without a name comes back as its number in text.
  EXPECT_EQ(SfxIdName(static_cast<ID>(45)), "45");
}

}  // namespace
}  // namespace hc
