/*
 * Fills a grid with one slot per level of the active set and turns a click on a slot into loading
 * that level. Start stores a zero-based index in the slot, and OnLevelSelect reads it back, so the
 * slot itself carries the choice.
 */
#include "ui/level_select_gui.h"

#include "board/game.h"
#include "crowds/pool_system.h"
#include "levels/levels.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "ui/panel_skins.h"

namespace hc {

void LevelSelectGUI::Start() {
  Spawner* spawner = levelsSpawner.Get();
  if (!spawner) return;
  const int levels = Levels::ActiveLevelSet().LevelCount();
  Ref<LevelSelectGUI> self(this);
  spawner->Init<SimpleGridSlot>(levels, [self](SimpleGridSlot* slot, int i) {
    slot->SetUserData(i);
    Ref<SimpleGridSlot> slotRef(slot);
    if (Button* button = slot->GetComponent<Button>())
      button->onClick.AddListener(slot, 0, [self, slotRef] {
        // Both captures are Refs tested at click time, so a click after the screen has gone does
        // nothing.
        if (LevelSelectGUI* gui = self.Get()) gui->OnLevelSelect(slotRef.Get());
      });
    if (Text* label = slot->GetComponentInChildren<Text>(true)) label->text = Format("{0}", i + 1);
  });
}

void LevelSelectGUI::OnLevelSelect(SimpleGridSlot* slot) {
  if (!slot) return;
  const int level = slot->GetUserData<int>();
  // Nothing is changed before this test: with 20 levels, indices 0 to 19 pass.
  if (level < 0 || level >= Levels::ActiveLevelSet().LevelCount()) {
    Log::Warning(Format("Level select: no level {0} in the set", level + 1));
    return;
  }
  Levels::SetLevelIndex(level);
  if (Game* game = Game::Instance()) game->LoadGameScene();
}

}  // namespace hc
