#pragma once
// A headless engine, an empty preferences store in a temporary folder, the progression services'
// templates, and a level set built in code (levels and looks), for the progression tests.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/scene_manager.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/core/prefs.h"
#include "test_support/temp_dir.h"

namespace hc {

class ProgressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Templates::Clear();
    RegisterFrameTemplates();
    RegisterProgressionTemplates();
    OpenStore();
    UseLevelSet(30, {});
  }

  void TearDown() override {
    engine.reset();
    Templates::Clear();
    LevelSet::SetCurrent(nullptr);
    LevelSet::SetCurrentMaze(nullptr);
    Levels::SetMode(PlayMode::Board);
    SettingsAudio::Reset();
    ForgetCaches();
    Prefs::Close();
  }

  // What a new run of the program starts from: nothing held in memory, the store read again.
  void Restart() {
    engine.reset();
    ForgetCaches();
    Prefs::Close();
    engine = std::make_unique<Engine>();
    Prefs::Open(dir.path());
  }

  // A level set of count empty levels and looks of the given types, in that order.
  std::shared_ptr<LevelSet> UseLevelSet(int count, const std::vector<ItemType>& skinTypes) {
    auto set = std::make_shared<LevelSet>();
    for (int i = 0; i < count; ++i) set->levels.push_back(std::make_shared<Level>());
    for (size_t i = 0; i < skinTypes.size(); ++i) {
      Skin skin;
      skin.title = "look " + std::to_string(i);
      skin.type = skinTypes[i];
      skin.color = glm::vec4(0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.0f);
      set->skins.push_back(skin);
    }
    LevelSet::SetCurrent(set);
    return set;
  }

  // The value of a key as it stands in the store's file once the flushes so far have landed, so a
  // write that was not flushed shows.
  Json OnDisk(const std::string& key) const {
    Prefs::WaitForWrites();
    std::optional<Json> file = ReadJsonFile((dir.path() / Prefs::FILE_NAME).string());
    if (!file || !file->contains(key)) return Json();
    return (*file)[key];
  }

  TempDir dir;
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();

 private:
  void OpenStore() {
    ForgetCaches();
    Prefs::Open(dir.path());
  }
  static void ForgetCaches() {
    Levels::UnloadRecords();
    Settings::Unload();
  }
};

}  // namespace hc
