#include "scenes/boot.h"

#include "board/focus_pause.h"
#include "board/game.h"
#include "frame/texts.h"
#include "levels/level_set.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/window.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/font.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "scenes/scenes.h"
#include "services/ad_manager.h"

namespace hc {

void InstallPlatform(Engine& engine, bool headless, WindowConfig window) {
  window.title = Tr(TextId::WindowTitle);
  window.headless = headless;
  InstallWindowAndRenderer(engine, window);
  InstallUi(engine);
  SettingsScreen::setTextSize = [](int percent) { Text::SetTextScale(static_cast<float>(percent) / 100.0f); };
  engine.EmplaceSystem<AudioSystem>(Engine::kOrderAudio, headless);
}

bool ApplyBootOptions(const BootOptions& options) {
  bool ok = true;
  const PlayMode mode = options.lastModePlayed ? Levels::StoredMode() : options.mode;
  Levels::SetMode(mode);
  if (options.levelSetData || !options.levelSet.empty()) {
    std::shared_ptr<LevelSet> set = options.levelSetData ? options.levelSetData : LevelSet::LoadFile(options.levelSet);
    if (set->LevelCount() == 0) {
      Log::Error(Format("Level set {0} has no playable level; playing the shipped levels", options.levelSet.string()));
      ok = false;
    } else if (mode == PlayMode::Maze) {
      LevelSet::SetCurrentMaze(std::move(set));
    } else {
      LevelSet::SetCurrent(std::move(set));
    }
  }
  // Before a level asked for on the command line: that one is played whatever was paid.
  Levels::SettlePaidLevels();
  if (options.level >= 0) {
    // Play goes on from the level asked for, not from where a replay left it.
    Levels::EndReplay();
    // An index beyond the set would be stored as the highest level reached for good.
    const int count = Levels::ActiveLevelSet().LevelCount();
    if (options.level < count) {
      Levels::SetLevelIndex(options.level);
    } else {
      Log::Warning(Format("Level {0} is outside the level set ({1} levels, 0 to {2}); playing level 0", options.level,
                          count, count - 1));
      Levels::SetLevelIndex(0);
      ok = false;
    }
  }
  AdManager::SetSimulatedAdSeconds(options.simulateAds);
  return ok;
}

WindowConfig WindowToOpen(const BootOptions& options) {
  WindowConfig window;
  const Settings& settings = Settings::Instance();
  if (settings.window.size() == 4 && settings.window[2] > 0 && settings.window[3] > 0) {
    window.position = glm::ivec2(settings.window[0], settings.window[1]);
    window.width = settings.window[2];
    window.height = settings.window[3];
  }
  if (options.windowSize) {
    window.width = options.windowSize->x;
    window.height = options.windowSize->y;
  }
  window.fullscreen = options.fullscreen || settings.fullscreen;
  return window;
}

void RememberWindow() {
  const Window* window = Window::Current();
  if (!window || !window->isOpen()) return;
  const WindowPlace place = window->place();
  Settings& settings = Settings::Instance();
  settings.window = {place.x, place.y, place.width, place.height};
  settings.fullscreen = window->fullscreen();
  settings.Save();
}

void BootGame(Engine& engine, const BootOptions& options) {
  Game::SetDevelopmentKeys(options.developmentKeys);
  InstallPlatform(engine, options.headless, WindowToOpen(options));
  RegisterGameContent();
  ApplyBootOptions(options);
  // What the first level would otherwise set up in its first frame, done before the splash: the
  // physics and navigation worlds, the font, the level set and the stored settings.
  PhysicsWorld::Get();
  NavigationSystem::Get();
  Font::Default();
  // The glyphs baked at an earlier start; headless runs draw no text.
  if (!options.headless && Prefs::IsOpen())
    Font::Default().UseGlyphCache(Prefs::FilePath().parent_path() / Font::GLYPH_CACHE_FILE);
  LevelSet::Current();
  Text::SetTextScale(static_cast<float>(Settings::Instance().textSize) / 100.0f);
  engine.LoadSceneNow(BOOTSTRAP_SCENE_INDEX);
  StartFocusPause();
}

}  // namespace hc
