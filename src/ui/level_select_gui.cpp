#include "ui/level_select_gui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sfx.h"
#include "board/game.h"
#include "crowds/pool_system.h"
#include "frame/texts.h"
#include "levels/levels.h"
#include "levels/settings.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/panel_skins.h"

namespace hc {

namespace {
constexpr float kBumpSeconds = 0.35f;
constexpr float kBumpTravel = 16.0f;  // canvas units at the first swing
constexpr float kBumpSwings = 3.0f;   // half waves over the bump

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.Get(); go && go->activeSelf() != shown) go->SetActive(shown);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// LevelMapSlot

void LevelMapSlot::Show(bool reached, bool current, bool won, int starCount) {
  _locked = !reached;
  _current = current;
  _won = won;
  _stars = won ? std::clamp(starCount, 0, MAX_STARS) : 0;
  if (Image* image = body.Get()) {
    image->color = _locked ? colorLocked : current ? colorCurrent : won ? colorWon : colorOpen;
  }
  if (Text* label = number.Get()) label->color = _locked ? numberColorLocked : numberColor;
  SetShown(lockMark, _locked);
  SetShown(currentMark, current);
  SetShown(wonMark, won);
  for (size_t i = 0; i < stars.size(); ++i) {
    Image* star = stars[i].Get();
    if (!star) continue;
    // The row shows only with a star to show: a won level without a score keeps its check alone.
    star->gameObject()->SetActive(_stars > 0);
    star->color = static_cast<int>(i) < _stars ? starLit : starUnlit;
  }
}

void LevelMapSlot::Bump() {
  _bump.Stop();
  if (ReducedMotion()) return;
  _bump = StartRoutine(BumpCo());
}

Routine LevelMapSlot::BumpCo() {
  // On real time, so a paused game still answers the tap.
  for (float t = 0; t < kBumpSeconds; t += Time::unscaledDeltaTime()) {
    if (RectTransform* f = face.Get()) {
      const float k = t / kBumpSeconds;
      f->anchoredPosition.x = kBumpTravel * (1.0f - k) * std::sin(k * kBumpSwings * std::numbers::pi_v<float>);
    }
    co_await NextFrame();
  }
  if (RectTransform* f = face.Get()) f->anchoredPosition.x = 0;
}

void LevelMapSlot::OnDisable() {
  _bump.Stop();
  if (RectTransform* f = face.Get()) f->anchoredPosition.x = 0;
}

// ---------------------------------------------------------------------------------------------
// LevelSelectGUI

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
        if (LevelSelectGUI* gui = self.Get()) gui->OnLevelSelect(slotRef.Get());
      });
    if (Text* label = slot->GetComponentInChildren<Text>(true)) label->text = Format("{0}", i + 1);
  });
  _built = true;
  Refresh();
}

void LevelSelectGUI::OnEnable() {
  _chosen = false;
  if (_built) Refresh();
}

LevelMapSlot* LevelSelectGUI::SlotOf(int levelIndex) const {
  const Spawner* spawner = levelsSpawner.Get();
  if (!spawner || levelIndex < 0 || levelIndex >= spawner->Count()) return nullptr;
  return spawner->spawned[static_cast<size_t>(levelIndex)]->GetComponent<LevelMapSlot>();
}

void LevelSelectGUI::Refresh() {
  Spawner* spawner = levelsSpawner.Get();
  if (!spawner) return;
  const int current = Levels::LevelIndex();
  for (int i = 0; i < spawner->Count(); ++i)
    if (LevelMapSlot* slot = SlotOf(i))
      slot->Show(Levels::IsLevelReached(i), i == current, Levels::IsLevelWon(i), Levels::LevelStars(i));
  if (Text* progress = textProgress.Get())
    progress->text = TrFormat<TextId::LevelProgress>(Levels::ProgressLevelIndex() + 1, spawner->Count());

  // The content is as tall as its grid; then the grid is placed, so the current slot can be
  // measured and brought into view before the panel's first frame is drawn.
  ScrollRect* view = scroll.Get();
  GridLayout* grid = spawner->GetComponent<GridLayout>();
  RectTransform* content = view ? view->content.Get() : nullptr;
  if (!view || !grid || !content) return;
  content->sizeDelta.y = grid->SizeFor(spawner->Count()).y + 2 * padding;
  view->SetOffset(glm::vec2(0.0f));
  grid->Layout();
  if (LevelMapSlot* slot = SlotOf(std::clamp(current, 0, spawner->Count() - 1)))
    if (RectTransform* rect = slot->GetComponent<RectTransform>()) view->CenterOn(*rect);
}

void LevelSelectGUI::OnLevelSelect(SimpleGridSlot* slot) {
  // The first choice loads its level; taps while the scene changes must not store another.
  if (!slot || _chosen) return;
  // A finger that stopped the map's coast was catching it, not choosing.
  if (ScrollRect* view = scroll.Get(); view && view->pressCaughtCoast()) return;
  const int level = slot->GetUserData<int>();
  if (level < 0 || level >= Levels::ActiveLevelSet().LevelCount()) {
    Log::Warning(Format("Level select: no level {0} in the set", level + 1));
    return;
  }
  if (!Levels::ChooseLevel(level)) {
    Sfx::Play(Sfx::SfxID::Error);
    if (LevelMapSlot* look = slot->GetComponent<LevelMapSlot>()) look->Bump();
    return;
  }
  _chosen = true;
  if (Game* game = Game::Instance()) game->LoadGameScene();
}

}  // namespace hc
