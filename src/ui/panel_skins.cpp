/*
 * Runs the skin shop: it spawns a grid of slots for each enabled item type, shows the page's
 * title, price and video offer, and sells locked items for coins. A purchase starts in
 * OnUnlockRandom, which checks the coins and the locked items, passes through a highlight that
 * walks over the locked slots, and ends in OnUnlockEnd, which unlocks, charges, selects and
 * refreshes the page. ItemsManager holds what is unlocked and selected; the slots carry a copy
 * that UpdateState refreshes, and the slot searches read that copy, so the two must change
 * together. The buttons at the end open the panels, and the store button keeps a badge in step
 * with the coin and diamond events.
 */
#include "ui/panel_skins.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/sfx.h"
#include "board/game.h"
#include "frame/game_events.h"
#include "frame/texts.h"
#include "levels/coins_manager.h"
#include "levels/items_manager.h"
#include "levels/levels.h"
#include "levels/remote_config.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_pager.h"
#include "platform/ui/ui_switcher.h"
#include "services/ad_manager.h"
#include "ui/panel_manager.h"

namespace hc {

namespace {

constexpr glm::vec4 kHighlightRed{1.0f, 0.0f, 0.0f, 1.0f};
// View numbers of the footer switcher: the offer with price and video, and the view for a type
// with nothing left to unlock.
constexpr int kFooterOffer = 0;
constexpr int kFooterAllUnlocked = 2;

// The remainder of a negative number is negative in C++, hence the second step: Wrap(-1, 6) gives
// -1, then 5, then 5. The count must not be zero.
int Wrap(int value, int n) { return ((value % n) + n) % n; }

void SetShown(GameObject* go, bool shown) {
  if (go && go->activeSelf() != shown) go->SetActive(shown);
}

}  // namespace

// --- SkinSlot --------------------------------------------------------------------------------

void SkinSlot::Awake() {
  if (Button* b = button.Get()) b->onClick.AddListener(this, &SkinSlot::OnActiveSkinClicked);
}

// A slot may name its marker image directly; if not, the image on the marker object serves.
Image* SkinSlot::MarkerImage() const {
  if (Image* i = imageSelected.Get()) return i;
  GameObject* marker = selected.Get();
  return marker ? marker->GetComponent<Image>() : nullptr;
}

Image* SkinSlot::CheckImage() const {
  if (Image* i = imageCheckBox.Get()) return i;
  GameObject* marker = selected.Get();
  // Without an image of its own the check mark is taken from the marker's first child, so the list
  // must not be empty before front() is read.
  if (!marker || marker->transform()->children().empty()) return nullptr;
  return marker->transform()->children().front()->gameObject()->GetComponent<Image>();
}

void SkinSlot::SetMarkerShown(bool shown) { SetShown(selected.Get(), shown); }

void SkinSlot::SetCheckShown(bool shown) {
  if (Image* check = CheckImage()) SetShown(check->gameObject(), shown);
}

// Refreshes both the slot's flags and its look. A locked slot hides its product and shows the
// lock, and it gets no selection marker even when it is passed in as selected.
void SkinSlot::UpdateState(bool active, bool isSelectedNow, bool interactable) {
  isActive = active;
  isSelected = isSelectedNow;
  isInteractable = interactable;
  if (Image* background = image.Get()) {
    background->sprite = active ? spriteActive : spriteInactive;
    background->color = active ? colorActive : colorInactive;
  }
  if (Image* product = imageProduct.Get()) SetShown(product->gameObject(), active);
  SetShown(lockedMark.Get(), !active);
  SetMarkerShown(active && isSelectedNow);
}

void SkinSlot::OnActiveSkinClicked() {
  PanelSkins* owner = panel.Get();
  ItemsManager* items = ItemsManager::Instance();
  // The unlock state is asked of ItemsManager, not of the slot's own copy, and a tap on a locked
  // item ends here.
  if (!owner || !items || !items->IsUnlocked(itemType, index)) return;
  const int previous = items->GetSelectedIndex(itemType);
  // The selected index is folded into the grid, so in a grid of six index 7 clears slot 1. The old
  // marker goes off before the new one comes on; when the tapped slot is already the selected one,
  // UpdateState simply lights it again.
  if (SkinSlot* old = owner->SlotAt(itemType, Wrap(previous, PanelSkins::ITEMS_IN_GRID))) old->SetMarkerShown(false);
  items->SetSelectedIndex(itemType, index);
  UpdateState(true, true, true);
  if (GameEvents* events = GameEvents::Instance()) events->onItemChanged.Invoke(itemType, index);
}

void SkinSlot::OnInactiveSkinCLicked() {
  PanelSkins* owner = panel.Get();
  ItemsManager* items = ItemsManager::Instance();
  if (!owner || !items) return;
  items->Unlock(itemType, index);
  const int previous = items->GetSelectedIndex(itemType);
  if (SkinSlot* old = owner->SlotAt(itemType, Wrap(previous, PanelSkins::ITEMS_IN_GRID))) old->SetMarkerShown(false);
  items->SetSelectedIndex(itemType, index);
  UpdateState(true, true, true);
  if (GameEvents* events = GameEvents::Instance()) events->onItemChanged.Invoke(itemType, index);
  if (Game* game = Game::Instance()) game->ReloadThisLevel();
}

// --- ShopHint --------------------------------------------------------------------------------

void ShopHint::SetTrigger(const std::string& name) {
  // Other trigger names are ignored and are not counted.
  if (name != "info") return;
  ++triggers;
  // A repeated trigger restarts the hint from the beginning; two running copies would fight over
  // its opacity.
  StopRoutine(_run);
  _run = StartRoutine(ShowCo());
}

Routine ShopHint::ShowCo() {
  GameObject* shown = target.Get();
  if (!shown) co_return;
  CanvasGroup* group = shown->GetComponent<CanvasGroup>();
  shown->SetActive(true);
  // A quick fade in, a hold, a fade out: all on real time, the shop may sit over a paused game.
  constexpr float kFade = 0.15f;
  for (float t = 0; t < showSeconds; t += Time::unscaledDeltaTime()) {
    // The smaller of the time elapsed and the time left sets the opacity, so one expression does
    // both fades. At 0.075 s it is 0.5, from 0.15 s it is held at 1, and in the last 0.15 s it
    // falls again.
    if (group) group->alpha = std::clamp(std::min(t, showSeconds - t) / kFade, 0.0f, 1.0f);
    co_await NextFrame();
    // The hint's object can be destroyed during the wait, and its canvas group with it, so this
    // test must come before the next write.
    if (!target) co_return;
  }
  shown->SetActive(false);
}

void ShopHint::OnDisable() {
  // Closing the shop can cut the hint short, so it is hidden here and does not reappear half faded
  // at the next opening.
  if (GameObject* shown = target.Get()) shown->SetActive(false);
}

// --- PanelSkins: tables ----------------------------------------------------------------------

const std::vector<ItemType>& PanelSkins::ITEMS_ENABLED() {
  // Build makes grids for the types listed here and takes the page count from this list. With one
  // entry the shop has a single page, and its arrows, dots and scrolling are switched off.
  static const std::vector<ItemType> enabled = {ItemType::Colors};
  return enabled;
}

bool PanelSkins::ITEM_TYPE_IS_DIAMOND(ItemType) { return false; }

// The text goes to the ad manager as it stands, placeholder included, next to the level number
// counted from one.
const char* PanelSkins::RV_TYPE_BY_ITEM_TYPE(ItemType) { return "RV_Shop_250coins_{0,0:D3}"; }

const char* PanelSkins::ITEM_TITLE(ItemType type) {
  switch (type) {
    case ItemType::Colors:
      return Tr(TextId::ShopSkins);
    case ItemType::Hats:
      return Tr(TextId::ShopHats);
    case ItemType::Glasses:
      return Tr(TextId::ShopGlasses);
  }
  return "";
}

std::string PanelSkins::GetTemplateFor(ItemType type) const {
  switch (type) {
    case ItemType::Colors:
      return backgroundsTemplate;
    case ItemType::Hats:
      return pinsTemplate;
    case ItemType::Glasses:
      return glassesTemplate;
  }
  return {};
}

ItemType PanelSkins::CurrentItemType() const {
  // A page outside the table gives the nearest valid entry. The table must hold at least one type,
  // or the upper bound would be -1.
  const int page = std::clamp(_LastPage, 0, static_cast<int>(PAGE_TO_ITEM_TYPE.size()) - 1);
  return PAGE_TO_ITEM_TYPE[static_cast<size_t>(page)];
}

SkinSlot* PanelSkins::SlotAt(ItemType type, int index) const {
  auto it = _slots.find(type);
  // Answers null for a type without a grid and for an index outside it, including the -1 that the
  // searches return when they find nothing, so callers need just one test.
  if (it == _slots.end() || index < 0 || index >= static_cast<int>(it->second.size())) return nullptr;
  return it->second[static_cast<size_t>(index)].Get();
}

int PanelSkins::UnlockedCount(ItemType type) const {
  ItemsManager* items = ItemsManager::Instance();
  return items ? items->unlockables.GetAllItemsUnlockedByTypeCount(type) : 0;
}

int PanelSkins::SlotsInPlay(ItemType type) const {
  // A level set with four items uses four slots even if the grid has more, and one with more items
  // than slots stops at the grid's size.
  return std::min(Levels::ActiveLevelSet().GetItemsCount(type), ITEMS_IN_GRID);
}

// --- PanelSkins: creation --------------------------------------------------------------------

void PanelSkins::Awake() {
  for (size_t i = 0; i < PAGE_TO_ITEM_TYPE.size(); ++i) _indexByItemType[PAGE_TO_ITEM_TYPE[i]] = static_cast<int>(i);
  if (Button* b = buttonUnlock.Get()) b->onClick.AddListener(this, &PanelSkins::OnUnlockRandom);
  if (Button* b = buttonWatch.Get()) b->onClick.AddListener(this, &PanelSkins::OnGet300);
  if (Button* b = buttonNextPage.Get()) b->onClick.AddListener(this, &PanelSkins::OnSelectNextItemType);
  if (Button* b = buttonPrevPage.Get()) b->onClick.AddListener(this, &PanelSkins::OnSelectNPrevItemType);
  if (Button* b = buttonClose.Get()) b->onClick.AddListener(this, &PanelSkins::OnClose);
  Build();
}

void PanelSkins::Build() {
  // Guards the whole set-up: a second run would add another grid and bind the page listener again.
  if (_built) return;
  _built = true;
  ItemsManager* items = ItemsManager::Instance();
  const LevelSet& set = Levels::ActiveLevelSet();
  for (ItemType type : ITEMS_ENABLED()) {
    // The functions passed here are called while the grid is being spawned and are not kept, so
    // they may capture locals by reference. Without an ItemsManager every slot comes out locked
    // and item 0 counts as selected.
    SpawnGridWithData(
        type, {0, 1, 2, 3, 4, 5}, [items, type](int i) { return items && items->IsUnlocked(type, i); },
        items ? items->GetSelectedIndex(type) : 0, GetTemplateFor(type), [](int) { return UiSprite::kFigure; },
        [&set, type](int i) { return set.GetColorFor(type, i); });
  }
  const int pages = static_cast<int>(ITEMS_ENABLED().size());
  if (UIDotsPager* dots = pager.Get()) {
    dots->Setup(
        pages, 0, [this](int page) { OnPageChanged(page); }, true);
  } else {
    // With no dots to report the first page, it is filled in directly, so that the title and the
    // footer are set before the shop is seen.
    OnPageChanged(0);
  }
  if (ScrollView* snap = pageSnap.Get()) snap->onPageChanged.AddListener(this, &PanelSkins::OnPageChanged);
  const bool many = pages > 1;
  for (Button* b : {buttonPrevPage.Get(), buttonNextPage.Get()})
    if (b) b->gameObject()->SetActive(many);
  if (UIDotsPager* dots = pager.Get()) dots->gameObject()->SetActive(many);
  if (ScrollView* view = scrollView.Get()) view->scrollingEnabled = many;
}

void PanelSkins::Start() {}

void PanelSkins::OnEnable() {
  // Later openings go back to the first page without the scroll animation. The first one skips
  // this, as Build has just set that page up.
  if (!_firstTime)
    if (ScrollView* snap = pageSnap.Get()) snap->SetPage(0, false);
  _firstTime = false;
  // Each opening starts a new visit; only a purchase made during it makes the close reload the
  // level.
  _didChangeSkin = false;
}

void PanelSkins::OnDisable() {
  // If the panel is disabled in the middle of the highlight, the routine may not reach the line
  // that turns input back on, and the whole interface would stay dead. The flag limits this to
  // input that the shop itself turned off.
  if (!_inputOff) return;
  _inputOff = false;
  if (EventSystem* input = EventSystem::Current()) input->SetEnabled(true);
}

void PanelSkins::SpawnGridWithData(ItemType itemType, const std::vector<int>& items,
                                   const std::function<bool(int)>& isEnabled, int selected,
                                   const std::string& slotTemplate, const std::function<UiSprite(int)>& getSprite,
                                   const std::function<glm::vec4(int)>& getColor) {
  GameObject* parent = spawnPointGridTrs.Get();
  GameObject* grid = Templates::Instantiate(gridTemplate, parent ? parent->transform() : transform());
  if (!grid) return;
  _grids[itemType] = Ref<GameObject>(grid);
  std::vector<Ref<SkinSlot>>& list = _slots[itemType];
  // Spawning a type again hides its old slots and forgets them, so lookups by index find the new
  // ones.
  for (Ref<SkinSlot>& old : list)
    if (SkinSlot* s = old.Get()) s->gameObject()->SetActive(false);
  list.clear();
  const int inPlay = Levels::ActiveLevelSet().GetItemsCount(itemType);
  for (int i = 0; i < ITEMS_IN_GRID && i < static_cast<int>(items.size()); ++i) {
    GameObject* go = Templates::Instantiate(slotTemplate, grid->transform());
    SkinSlot* slot = go ? go->GetComponent<SkinSlot>() : nullptr;
    if (!slot) {
      Log::Error(Format("Shop: the slot template \"{0}\" makes no SkinSlot", slotTemplate));
      continue;
    }
    list.emplace_back(slot);
    slot->panel = Ref<PanelSkins>(this);
    slot->itemType = itemType;
    slot->index = i;
    const int item = items[static_cast<size_t>(i)];
    if (Image* product = slot->imageProduct.Get()) {
      if (getSprite) product->sprite = getSprite(item);
      // Colours share one figure sprite and differ by tint; products of other types keep the tint
      // of their template.
      if (itemType == ItemType::Colors && getColor) product->color = getColor(item);
    }
    // Slots past the level set's item count are still spawned to fill the grid, but are marked as
    // not interactable.
    slot->UpdateState(isEnabled && isEnabled(item), item == selected, i < inPlay);
    go->SetActive(true);
  }
  grid->SetActive(true);
}

// --- pages -----------------------------------------------------------------------------------

void PanelSkins::OnPageChanged(int page) {
  // Serves as a refresh too: OnUnlockEnd calls it with the same page to renew the price, or to
  // change the footer once the last item is sold.
  _LastPage = page;
  const ItemType type = CurrentItemType();
  if (Text* title = textWithTitle.Get()) title->text = ITEM_TITLE(type);
  UISwitcher* footer = switcherFooter.Get();
  if (footer) footer->gameObject()->SetActive(true);
  ItemsManager* items = ItemsManager::Instance();
  // A missing ItemsManager counts as nothing locked, so no offer is made that could not be carried
  // out.
  const bool anyLocked = items && !items->GetAllItemsLockedByType(type).empty();
  if (!anyLocked) {
    if (footer) footer->SetView(kFooterAllUnlocked, true);
    return;
  }
  if (footer) footer->SetView(kFooterOffer, true);
  CoinsManager* coins = CoinsManager::Instance();
  // The price depends on how many items of the type are unlocked already, so it is worked out
  // again at each refresh.
  const int price = coins ? coins->GetPriceToUnlock(type, UnlockedCount(type)) : 0;
  if (Text* t = textUnlockRandomValue.Get()) t->text = std::to_string(price);
  if (Text* t = textWatchAddValue.Get())
    t->text = TrFormat<TextId::CoinsGained>(RemoteConfig::GetInt(RemoteConfig::k_watch_add_coins_reward));
  for (Image* icon : {imageUnlockRandomValue.Get(), imageWatchAddValue.Get()})
    if (icon) icon->sprite = spriteCoin;
}

void PanelSkins::OnSelectNextItemType() {
  const int n = static_cast<int>(PAGE_TO_ITEM_TYPE.size());
  // The pages form a ring: with three pages, next from page 2 asks for Wrap(3, 3), which is 0.
  if (ScrollView* snap = pageSnap.Get()) snap->SetPage(Wrap(_LastPage + 1, n));
}

void PanelSkins::OnSelectNPrevItemType() {
  const int n = static_cast<int>(PAGE_TO_ITEM_TYPE.size());
  // From page 0 of three, Wrap(-1, 3) gives 2, the last page.
  if (ScrollView* snap = pageSnap.Get()) snap->SetPage(Wrap(_LastPage - 1, n));
}

// --- buying ----------------------------------------------------------------------------------

void PanelSkins::OnUnlockRandom() {
  // A tap during a running highlight is ignored, or two purchases would overlap.
  if (isUnlocking()) return;
  const ItemType type = CurrentItemType();
  CoinsManager* coins = CoinsManager::Instance();
  ItemsManager* items = ItemsManager::Instance();
  if (!coins || !items) return;
  const int price = coins->GetPriceToUnlock(type, UnlockedCount(type));
  // Too few coins gives the hint and the error sound and changes nothing. Having exactly the price
  // is enough.
  if (CoinsManager::Coins() < price) {
    if (ShopHint* hint = infoAnimation.Get()) hint->SetTrigger("info");
    Sfx::Play(Sfx::SfxID::Error);
    return;
  }
  const std::vector<int> locked = items->GetAllItemsLockedByType(type);
  if (locked.empty()) return;
  // With a single item left there is nothing to choose between, so the highlight is skipped.
  if (locked.size() == 1) {
    OnUnlockEnd(locked.front());
    return;
  }
  // Nothing is charged yet: the coins go when the highlight ends and reports the chosen index.
  _unlocking = StartRoutine(UnlockRandomCo(type, [this](int index) { OnUnlockEnd(index); }));
}

void PanelSkins::OnUnlockEnd(int newItemIdx) {
  const ItemType type = CurrentItemType();
  CoinsManager* coins = CoinsManager::Instance();
  ItemsManager* items = ItemsManager::Instance();
  if (!coins || !items) return;
  // The price must be read before the unlock, because it is looked up by the unlocked count. With
  // two items unlocked the buyer pays the price for a count of 2; one line later the count would
  // be 3.
  const int price = coins->GetPriceToUnlock(type, UnlockedCount(type));
  items->unlockables.SetItemUnlocked(type, newItemIdx, true);
  items->Save();
  coins->RemoveCoins(price);
  // The old marker is cleared while the manager still knows the old selection; after the next line
  // that index is lost.
  if (SkinSlot* old = SlotAt(type, items->GetSelectedIndex(type))) old->SetMarkerShown(false);
  items->SetSelectedIndex(type, newItemIdx);
  if (SkinSlot* slot = SlotAt(type, newItemIdx)) slot->UpdateState(true, true, true);
  if (GameEvents* events = GameEvents::Instance()) {
    events->onItemUnlocked.Invoke(type, newItemIdx);
    events->onItemChanged.Invoke(type, newItemIdx);
  }
  Sfx::Play(Sfx::SfxID::Buy);
  OnPageChanged(_LastPage);
  // Makes OnClose reload the level, so that it comes up with the new skin.
  _didChangeSkin = true;
}

void PanelSkins::showGet300RV() {
  // The purchase button stays dead while the video is on, and the shared answer below revives it
  // whether or not the reward was earned.
  if (Button* b = buttonUnlock.Get()) b->interactable = false;
  const ItemType type = CurrentItemType();
  // The answer may come after the panel is gone, so the closure holds a reference it can test
  // rather than a bare pointer.
  Ref<PanelSkins> self(this);
  auto done = [self](bool rewarded) {
    PanelSkins* panel = self.Get();
    if (!panel) return;
    if (Button* b = panel->buttonUnlock.Get()) b->interactable = true;
    if (!rewarded) return;
    if (CoinsManager* coins = CoinsManager::Instance())
      coins->AddCoins(RemoteConfig::GetInt(RemoteConfig::k_watch_add_coins_reward));
  };
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    // With no ad manager the failure answer is given here, which turns the purchase button back on
    // and adds no coins.
    done(false);
    return;
  }
  ads->ShowRewardedAd([done] { done(true); }, [done] { done(false); }, RV_TYPE_BY_ITEM_TYPE(type),
                      Levels::LevelIndex() + 1);
}

void PanelSkins::OnClose() {
  // Closing is refused while the highlight runs, since the purchase is settled only at its end.
  if (isUnlocking()) return;
  if (_didChangeSkin) {
    if (Game* game = Game::Instance()) {
      // The reload takes the place of hiding the panel; without a game to reload, the panel is
      // closed in the usual way below.
      game->ReloadThisLevel();
      return;
    }
  }
  if (PanelManager* panels = PanelManager::Instance()) panels->hidePanels();
}

// --- the highlight ---------------------------------------------------------------------------

Routine PanelSkins::UnlockRandomCo(ItemType itemType, std::function<void(int)> callback) {
  if (EventSystem* input = EventSystem::Current()) {
    input->SetEnabled(false);
    // Remembered so that OnDisable can give the input back if the routine is cut short.
    _inputOff = true;
  }
  // With no locked slot this is -1: the walk and the blinking are skipped, and the callback is not
  // called.
  int current = GetFirstUnlockableInList(itemType);
  int last = current;
  auto slots = _slots[itemType];
  for (Ref<SkinSlot>& s : slots)
    if (SkinSlot* slot = s.Get()) slot->SetMarkerShown(false);
  float t = 0;
  while (t < UNLOCK_TIME && current >= 0) {
    SkinSlot* slot = SlotAt(itemType, current);
    glm::vec4 saved(1.0f);
    if (slot) {
      slot->SetMarkerShown(true);
      slot->SetCheckShown(false);
      if (Image* marker = slot->MarkerImage()) {
        // The marker's own colour is kept while it is red, and must be put back before the walk
        // leaves the slot, or a later selection would show a red marker.
        saved = marker->color;
        marker->color = kHighlightRed;
      }
    }
    // Slow at the ends, quick in the middle: 0.5 s, down to 0.1 s half-way, back to 0.5 s.
    const float k = std::clamp(t / UNLOCK_TIME, 0.0f, 1.0f);
    // The sine is 0 at both ends and 1 half-way, so the step slides between the two constants. A
    // sixth of the way through the sine is 0.5, which gives 0.3 s.
    const float dt = UNLOCK_STEP_MAX + (UNLOCK_STEP_MIN - UNLOCK_STEP_MAX) * std::sin(k * std::numbers::pi_v<float>);
    co_await WaitRealtime(dt);
    // Looked up again because the slot may have been destroyed during the wait.
    slot = SlotAt(itemType, current);
    if (slot) {
      if (Image* marker = slot->MarkerImage()) marker->color = saved;
      slot->SetCheckShown(true);
      slot->SetMarkerShown(false);
    }
    Sfx::Play(Sfx::SfxID::SelectShopSlot);
    t += dt;
    // Records the slot just shown before moving on, so when the time runs out this is the winner,
    // not the next slot, which was never lit.
    last = current;
    current = GetNextUnlockableInList(itemType, current);
  }
  SkinSlot* chosen = SlotAt(itemType, last);
  glm::vec4 saved(1.0f);
  if (chosen) {
    chosen->SetCheckShown(false);
    if (Image* marker = chosen->MarkerImage()) {
      saved = marker->color;
      marker->color = kHighlightRed;
    }
    // The row ends on true, so the marker is still lit when the blinking stops.
    for (bool shown : {true, false, true, false, true}) {
      if (SkinSlot* s = SlotAt(itemType, last)) s->SetMarkerShown(shown);
      co_await WaitRealtime(UNLOCK_BLINK);
    }
  }
  if (SkinSlot* s = SlotAt(itemType, last)) {
    // The colour goes back here for the winner, since the walk's own restore covered just its
    // steps.
    if (Image* marker = s->MarkerImage()) marker->color = saved;
    s->SetMarkerShown(true);
    s->SetCheckShown(true);
  }
  // Input returns before the purchase is reported, and the flag is cleared so that a later
  // OnDisable does not enable it a second time.
  if (EventSystem* again = EventSystem::Current()) again->SetEnabled(true);
  _inputOff = false;
  if (callback && last >= 0) callback(last);
}

Routine PanelSkins::SetHorizontalNormPosi(float v, float t) {
  if (ScrollView* view = scrollView.Get()) view->SetHorizontalNormalizedPosition(v);
  co_await WaitRealtime(t);
}

// --- locked-slot search ----------------------------------------------------------------------

int PanelSkins::GetFirstUnlockableInList(ItemType itemType) const {
  // A slot that is not active is a locked one. The search stops at the slots in play, so a slot
  // without an item behind it is not offered.
  const int n = SlotsInPlay(itemType);
  for (int i = 0; i < n; ++i)
    if (const SkinSlot* s = SlotAt(itemType, i); s && !s->isActive) return i;
  return -1;
}

int PanelSkins::GetNextUnlockableInList(ItemType itemType, int old) const {
  const int n = SlotsInPlay(itemType);
  // Counting up to n comes round to the old slot itself, so a lone locked slot is its own
  // successor. With six slots, of which 1 and 4 are locked, the search from 4 passes 5 and 0 and
  // answers 1. With no slots in play the loop does not run, so Wrap is not given a zero count.
  for (int k = 1; k <= n; ++k) {
    const int i = Wrap(old + k, n);
    if (const SkinSlot* s = SlotAt(itemType, i); s && !s->isActive) return i;
  }
  return -1;
}

int PanelSkins::GetPrevUnlockableInList(ItemType itemType, int old) const {
  const int n = SlotsInPlay(itemType);
  // The same ring walked backwards: with slots 1 and 4 of six locked, the search from 1 passes 0
  // and 5 and answers 4.
  for (int k = 1; k <= n; ++k) {
    const int i = Wrap(old - k, n);
    if (const SkinSlot* s = SlotAt(itemType, i); s && !s->isActive) return i;
  }
  return -1;
}

// Looks for the slot to start from so that a walk of a set number of steps ends on the target. It
// tries the locked slots in turn and walks back from each. With slots 0 to 3 locked the table
// gives 17 steps, four full rounds and one more, so for target 2 the start is 3.
int PanelSkins::GetFirstUnlockableInList(ItemType itemType, int targetIndex) const {
  static const std::map<int, int> kStepsByLocked = {{0, 12}, {1, 13}, {2, 14}, {3, 15}, {4, 17}, {5, 18}};
  ItemsManager* items = ItemsManager::Instance();
  const int locked = items ? static_cast<int>(items->GetAllItemsLockedByType(itemType).size()) : 0;
  auto steps = kStepsByLocked.find(locked);
  int a = GetFirstUnlockableInList(itemType);
  Log::Debug(Format("First Unlockable (idx1): {0}", a));
  // The table covers up to five locked items; for a higher count the first locked slot is answered
  // and the target plays no part.
  if (steps == kStepsByLocked.end()) {
    Log::Debug(Format("Final (idx1) == {0}", a));
    return a;
  }
  const int n = SlotsInPlay(itemType);
  // There are no more locked slots than slots in play, so n tries are enough to visit every
  // candidate.
  for (int tries = 0; tries < n; ++tries) {
    int b = a;
    for (int s = 0; s < steps->second; ++s) {
      b = GetPrevUnlockableInList(itemType, b);
      Log::Debug(Format("    Prev (idx2): {0}", b));
    }
    if (b == targetIndex) {
      Log::Debug(Format("    Prev (idx2) == target == {0}", b));
      break;
    }
    a = GetNextUnlockableInList(itemType, a);
    Log::Debug(Format("    Next Unlockable (idx1) == {0}", a));
  }
  Log::Debug(Format("Final (idx1) == {0}", a));
  return a;
}

// --- ButtonSkins, ButtonStore ----------------------------------------------------------------

void ButtonSkins::Awake() {
  _button = Ref<Button>(GetComponent<Button>());
  // The manager is looked up at the tap, not here, so the button does not depend on which object
  // wakes first.
  if (Button* b = _button.Get())
    b->onClick.AddListener(this, 0, [] {
      if (PanelManager* panels = PanelManager::Instance()) panels->showPanel(PanelSkins::PANEL_NAME);
    });
}

void ButtonStore::Awake() {
  _button = Ref<Button>(GetComponent<Button>());
  // The panel's name is read at the tap as well, so a name changed after this point is the one
  // that opens.
  if (Button* b = _button.Get())
    b->onClick.AddListener(this, 0, [this] {
      if (PanelManager* panels = PanelManager::Instance()) panels->showPanel(shopPanelName);
    });
}

void ButtonStore::OnEnable() {
  // Coins may have changed while the button was disabled and not listening, so the badge is
  // brought up to date first. The argument is not used.
  HideBadge(0);
  if (GameEvents* events = GameEvents::Instance()) {
    events->onCoinsChanged.AddListener(this, &ButtonStore::HideBadge);
    events->onDiamondsChanged.AddListener(this, &ButtonStore::HideBadge);
  }
}

void ButtonStore::OnDisable() {
  // Tested first because the events object may already be gone when the scene is torn down, and
  // then there is nothing to unsubscribe from.
  if (!GameEvents::HasInstance()) return;
  GameEvents* events = GameEvents::Instance();
  events->onCoinsChanged.RemoveListener(this, &ButtonStore::HideBadge);
  events->onDiamondsChanged.RemoveListener(this, &ButtonStore::HideBadge);
}

// Sets the badge both ways: on when something can be bought, off when not. The amount the events
// pass is ignored, as the check works out the state afresh.
void ButtonStore::HideBadge(int) {
  if (GameObject* badge = exclamation.Get()) badge->SetActive(ButtonStore::CheckHasItemsAvailableToPurchase());
}

}  // namespace hc
