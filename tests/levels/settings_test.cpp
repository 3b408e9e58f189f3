/*
 * Checks how the settings record is read from and written to the preferences store, and how its
 * audio and vibration switches reach the sound side. The record is cached after the first
 * Settings::Instance call, so a test that plants its own text does so before that call, or after
 * Settings::Unload has dropped the cache. Results are compared as fields, as exact stored text, or
 * through OnDisk, which reads the file itself. The loader tests go one step further: they save a
 * record, start a SettingsLoader and read back the mixer parameters.
 */
#include "levels/settings.h"

#include <gtest/gtest.h>

#include "levels/stored_record.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/log.h"
#include "progression_fixture.h"

namespace hc {
namespace {

using SettingsTest = ProgressionTest;

// Compared character for character, so the order of the members counts as well as their values. A
// new setting or a changed default has to be entered here and in the expected text of the save
// test below.
constexpr const char* kDefaultText =
    R"({"audio":true,"music":true,"vibration":true,"rated":false,"showTutorial":true,"activeIndex":[0,1,2],)"
    R"("enabledSkins":"0,1,2","enabledSkinTypes":"0,1,2","didReadTermsOfCervice":false,"useJoysticks":true,)"
    R"("useLookAtTarget":true,"LastSelectedAbility":0,"toolsTutorialsFinishedValues":[true,false,false,false,false],)"
    R"("finishedIndices":[],"musicInPlay":true,"textSize":100,"reducedMotion":false,"window":[],"fullscreen":false})";

TEST_F(SettingsTest, FirstUseOnAnEmptyStoreWritesEveryDefault) {
  Settings& settings = Settings::Instance();
  EXPECT_EQ(Prefs::GetString(Settings::FILE_NAME), kDefaultText);
  // GetString answers from the open store, while this reads the file, so a default that was set
  // but not flushed fails here.
  EXPECT_EQ(OnDisk(Settings::FILE_NAME), kDefaultText);
  EXPECT_EQ(&Settings::Instance(), &settings) << "one record for the whole run";
  // The first entry of the default tool list is true and belongs to None, so "no tool" never waits
  // for a tutorial.
  EXPECT_TRUE(settings.DidFinishToolTutorial(Tools::None));
  for (Tools tool : {Tools::Dynamite, Tools::FreezeTime, Tools::Teleport, Tools::Rush})
    EXPECT_FALSE(settings.DidFinishToolTutorial(tool)) << static_cast<int>(tool);
}

TEST_F(SettingsTest, StoredTextIsReadAndAbsentMembersKeepTheirDefaults) {
  // Planted before the first Instance call of the test; once the record is cached, a new text
  // would go unnoticed.
  Prefs::SetString(Settings::FILE_NAME,
                   R"({"audio":false,"vibration":false,"LastSelectedAbility":1,"finishedIndices":[4,2],)"
                   R"("toolsTutorialsFinishedValues":[true,true]})");
  Settings& settings = Settings::Instance();
  EXPECT_FALSE(settings.audio);
  EXPECT_TRUE(settings.music);
  EXPECT_TRUE(settings.musicInPlay) << "a record from before the switch plays music in play";
  EXPECT_FALSE(settings.vibration);
  EXPECT_FALSE(settings.reducedMotion) << "a record from before the switch keeps every motion";
  EXPECT_TRUE(settings.window.empty()) << "and opens the window at its default size, centred";
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_EQ(settings.enabledSkins, "0,1,2");
  EXPECT_EQ(settings.LastSelectedAbility, Abilities::Ghost);
  // The stored list is [4,2]: what counts is that 2 is in it, not where.
  EXPECT_TRUE(settings.DidFinishTutorial(2));
  EXPECT_TRUE(settings.DidFinishToolTutorial(Tools::Dynamite));
  EXPECT_FALSE(settings.DidFinishToolTutorial(Tools::Rush)) << "a short list reads the missing tools as unseen";
  EXPECT_EQ(settings.textSize, 100) << "a record from before the text size reads the authored size";

  // Without this the next Instance call would return the record already in memory and never see
  // the empty text.
  Settings::Unload();
  Prefs::SetString(Settings::FILE_NAME, "");
  EXPECT_TRUE(Settings::Instance().audio) << "a key holding no text reads as an empty record";
}

TEST_F(SettingsTest, EveryChangeIsSavedAtOnceWithTheExactText) {
  Settings& settings = Settings::Instance();
  settings.FinishTutorial(3);
  // Finishing the same tutorial twice must leave a single entry.
  settings.FinishTutorial(3);
  EXPECT_EQ(settings.finishedIndices, (std::vector<int32_t>{3}));
  settings.FinishToolTutorial(Tools::Teleport);
  settings.audio = false;
  settings.LastSelectedAbility = Abilities::Ghost;
  // Covers the two direct field assignments; the Finish calls above are checked by the same
  // comparison with the file.
  settings.Save();
  // Differs from the defaults in four places: audio is off, the ability is 1 (Ghost), the entry at
  // index 3 (Teleport) is true, and tutorial 3 is listed once.
  const std::string expected =
      R"({"audio":false,"music":true,"vibration":true,"rated":false,"showTutorial":true,"activeIndex":[0,1,2],)"
      R"("enabledSkins":"0,1,2","enabledSkinTypes":"0,1,2","didReadTermsOfCervice":false,"useJoysticks":true,)"
      R"("useLookAtTarget":true,"LastSelectedAbility":1,"toolsTutorialsFinishedValues":[true,false,false,true,false],)"
      R"("finishedIndices":[3],"musicInPlay":true,"textSize":100,"reducedMotion":false,"window":[],"fullscreen":false})";
  EXPECT_EQ(OnDisk(Settings::FILE_NAME), expected);
}

TEST_F(SettingsTest, ToolOutsideTheListIsReportedNotCrashed) {
  Settings& settings = Settings::Instance();
  const std::string before = Prefs::GetString(Settings::FILE_NAME);
  LogCapture log;
  // The list has indices 0 to 4, so 5 is just past its end and -1 just before its start. The write
  // and the read each log one message, which makes the 2 counted below.
  settings.FinishToolTutorial(static_cast<Tools>(5));
  EXPECT_FALSE(settings.DidFinishToolTutorial(static_cast<Tools>(-1)));
  EXPECT_EQ(log.Count("outside the 5 tools"), 2);
  EXPECT_EQ(Prefs::GetString(Settings::FILE_NAME), before);
}

TEST_F(SettingsTest, UnreadableTextIsKeptAsideAndTheDefaultsAreStored) {
  // In turn: broken JSON, a root that is not an object, a member of the wrong type, and an object
  // where a list belongs.
  for (const char* text : {R"({"audio":fals)", "[true]", R"({"audio":"loud"})", R"({"finishedIndices":{}})"}) {
    Settings::Unload();
    Prefs::SetString(Settings::FILE_NAME, text);
    LogCapture log;
    Settings& settings = Settings::Instance();
    EXPECT_TRUE(settings.audio) << text;
    EXPECT_TRUE(log.Contains(Settings::FILE_NAME, LogLevel::Warning)) << text;
    // The same backup key is used on each pass, so a later unreadable text has to replace the one
    // set aside before it.
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(Settings::FILE_NAME)), text);
    EXPECT_EQ(OnDisk(Settings::FILE_NAME), kDefaultText) << text;
  }
}

TEST_F(SettingsTest, NumbersThatAreNotIntegersOfTheirRangeSetTheTextAside) {
  struct Case {
    const char* text;
    const char* member;  // named in the warning
  };
  // 2147483648 is one more than a 32-bit signed integer holds, 1.8e21 and 1e30 are far beyond it,
  // and 1.5 is not whole. For a list, the warning must name the position of the bad element too.
  const Case cases[] = {
      {R"({"LastSelectedAbility":1.8e21})", "\"LastSelectedAbility\""},
      {R"({"activeIndex":[0,1e30,2]})", "\"activeIndex[1]\""},
      {R"({"finishedIndices":[2147483648]})", "\"finishedIndices[0]\""},
      {R"({"finishedIndices":[1.5]})", "\"finishedIndices[0]\""},
  };
  for (const Case& c : cases) {
    Settings::Unload();
    Prefs::SetString(Settings::FILE_NAME, c.text);
    LogCapture log;
    Settings& settings = Settings::Instance();
    // One bad number rejects the whole record, not just its member.
    EXPECT_EQ(settings.activeIndex, Settings{}.activeIndex) << c.text;
    EXPECT_TRUE(log.Contains(Settings::FILE_NAME, LogLevel::Warning)) << c.text;
    EXPECT_TRUE(log.Contains(c.member, LogLevel::Warning)) << c.text;
    EXPECT_EQ(OnDisk(StoredRecord::BackupKey(Settings::FILE_NAME)), c.text);
    EXPECT_EQ(OnDisk(Settings::FILE_NAME), kDefaultText) << c.text;
  }
}

// ---- SettingsLoader

class SettingsLoaderTest : public ProgressionTest {
 protected:
  // The base set-up goes first because it opens the store. Each mixer gets one group, tied to the
  // parameter name the loader writes to.
  void SetUp() override {
    ProgressionTest::SetUp();
    sfx = AudioMixer::Create("Sfx");
    sfx->AddGroup("Sfx", SettingsLoader::SFX_PARAMETER);
    music = AudioMixer::Create("Music");
    music->AddGroup("Music", SettingsLoader::MUSIC_PARAMETER);
  }

  // The step gives the new component a frame to run in before the caller looks at the mixers.
  void StartLoader() {
    GameObject::Create("Settings")->AddComponent<SettingsLoader>();
    engine->Step(0.02f);
  }

  static float Parameter(const AudioMixer& mixer, const char* name) {
    // A start value that is neither 0 nor -100 dB, so a parameter that was never read cannot pass
    // for either.
    float value = 12345.0f;
    EXPECT_TRUE(mixer.GetFloat(name, value));
    return value;
  }

  std::shared_ptr<AudioMixer> sfx;
  std::shared_ptr<AudioMixer> music;
};

TEST_F(SettingsLoaderTest, SwitchesReachTheMixersAndTheVibrationSwitchAtStart) {
  struct Case {
    bool audio, music, vibration;
    float sfxDb, musicDb;
  };
  // A switch that is on gives 0 dB, one that is off -100 dB; the cases turn off each mixer alone,
  // then both.
  for (const Case& c : {Case{false, true, false, -100.0f, 0.0f}, Case{true, false, true, 0.0f, -100.0f},
                        Case{false, false, true, -100.0f, -100.0f}}) {
    SettingsAudio::sfxMixer = [this] { return sfx; };
    SettingsAudio::musicMixer = [this] { return music; };
    // Starts as the opposite of the wanted value, so the check passes only if the hook was really
    // called. The hook refers to this local, so each pass installs its own.
    bool vibration = !c.vibration;
    SettingsAudio::setVibration = [&vibration](bool on) { vibration = on; };
    Settings& settings = Settings::Instance();
    settings.audio = c.audio;
    settings.music = c.music;
    settings.vibration = c.vibration;
    settings.Save();
    StartLoader();
    EXPECT_FLOAT_EQ(Parameter(*sfx, SettingsLoader::SFX_PARAMETER), c.sfxDb);
    EXPECT_FLOAT_EQ(Parameter(*music, SettingsLoader::MUSIC_PARAMETER), c.musicDb);
    EXPECT_EQ(vibration, c.vibration);
    EXPECT_EQ(SettingsAudio::vibrationEnabled, c.vibration);
  }
}

TEST_F(SettingsLoaderTest, MissingPlayersLeaveTheirSwitchesAndKeepTheVibrationFlag) {
  Settings& settings = Settings::Instance();
  settings.vibration = false;
  settings.Save();
  LogCapture log;
  StartLoader();
  EXPECT_TRUE(log.Contains(SettingsLoader::SFX_PARAMETER, LogLevel::Warning));
  EXPECT_TRUE(log.Contains(SettingsLoader::MUSIC_PARAMETER, LogLevel::Warning));
  EXPECT_FALSE(SettingsAudio::vibrationEnabled) << "kept for a sound player made later";
  // No hook hands this mixer out here, so its parameter stays at 0 dB.
  EXPECT_FLOAT_EQ(Parameter(*sfx, SettingsLoader::SFX_PARAMETER), 0.0f);
}

// A stored text size the panel does not offer reads as the nearest one it does.
TEST_F(SettingsTest, AStoredTextSizeReadsAsTheNearestOffered) {
  // The midpoints are 112.5 and 137.5: 112 falls to 100 and 113 rises to 125, 137 falls to 125 and
  // 138 rises to 150. Values beyond either end take the end, so 0 and -40 give 100 and 400 gives
  // 150.
  const std::pair<int, int> cases[] = {{100, 100}, {125, 125}, {150, 150}, {0, 100},   {-40, 100},
                                       {112, 100}, {113, 125}, {137, 125}, {138, 150}, {400, 150}};
  for (const auto& [stored, read] : cases) {
    Settings s;
    std::string reason;
    ASSERT_TRUE(Settings::FromJson(Json{{"textSize", stored}}, s, reason)) << reason;
    EXPECT_EQ(s.textSize, read) << stored;
  }
}

}  // namespace
}  // namespace hc
