#pragma once
// The skins shop "Panel-Skins": the looks of one item type per page in a grid of 6 slots. An
// unlocked look is chosen with a tap; the locked ones are sold by a random unlock: the player
// pays the current price, a highlight runs over the locked slots for about three seconds of real
// time (no control takes a tap meanwhile) and stops on one, which becomes unlocked and selected.
// A second button grants coins for watching a rewarded video. Closing the panel after an unlock
// reloads the level, so the crowd walks out in its new colour.
//
// Also here: SkinSlot (one slot of a grid), SimpleGridSlot (a slot carrying one datum),
// ShopHint (the "not enough coins" hint), ButtonSkins and ButtonStore (open the shop).

#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "frame/item_type.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/ui_draw.h"

namespace hc {

class Button;
class Image;
class ScrollView;
class Text;
class UIDotsPager;
class UISwitcher;
class PanelSkins;

// One slot of a shop grid: a background, the look itself, a selection marker with a check mark.
class SkinSlot : public Component {
 public:
  Ref<Image> image;  // background
  Ref<Button> button;
  Ref<GameObject> selected;    // the selection marker
  Ref<Image> imageSelected;    // the marker's image; the one on `selected` when empty
  Ref<Image> imageProduct;     // the look
  Ref<GameObject> lockedMark;  // optional: shown while the look is locked (a padlock)
  // Background looks when unlocked and when locked: sprite and colour.
  UiSprite spriteActive = UiSprite::kRoundedRect;
  UiSprite spriteInactive = UiSprite::kLock;
  glm::vec4 colorActive{1.0f};
  glm::vec4 colorInactive{1.0f};
  Ref<Image> imageCheckBox;  // the check mark; the image of the first child of `selected` when empty
  int32_t index = 0;         // within its grid, 0..5
  int32_t page = 0;          // not used
  Ref<PanelSkins> panel;
  ItemType itemType = ItemType::Colors;
  bool isActive = false;        // unlocked
  bool isSelected = false;      // the selected look of its type
  bool isInteractable = false;  // within the level set's looks of its type

  // Stores the flags; the background shows the unlocked or locked look, the product shows only
  // when unlocked, the marker only when unlocked and selected.
  void UpdateState(bool active, bool selected, bool interactable);
  // Selects this unlocked look (bound to the slot's button).
  void OnActiveSkinClicked();
  // Unlocks and selects this look without payment, then reloads the level.
  void OnInactiveSkinCLicked();

  Image* MarkerImage() const;
  Image* CheckImage() const;
  void SetMarkerShown(bool shown);
  void SetCheckShown(bool shown);

  void Awake() override;
};

// A grid slot that carries one value of any type (the level-select slots carry their level).
class SimpleGridSlot : public Component {
 public:
  std::any userData;

  void SetUserData(std::any value) { userData = std::move(value); }
  // The value as T; T{} when it holds something else.
  template <typename T>
  T GetUserData() const {
    const T* v = std::any_cast<T>(&userData);
    return v ? *v : T{};
  }
};

// A hint that shows for a moment when triggered ("info": not enough coins), fading on real time.
class ShopHint : public Component {
 public:
  Ref<GameObject> target;    // shown while the hint runs
  float showSeconds = 1.4f;  // real seconds on screen
  int triggers = 0;          // times it was triggered

  void SetTrigger(const std::string& name);
  bool showing() const { return _run.IsRunning(); }

  void OnDisable() override;

 private:
  Routine ShowCo();
  RoutineHandle _run;
};

class PanelSkins : public Component {
 public:
  static constexpr const char* PANEL_NAME = "Panel-Skins";
  static constexpr int ITEMS_IN_GRID = 6;
  static constexpr std::array<ItemType, 3> PAGE_TO_ITEM_TYPE = {ItemType::Colors, ItemType::Hats, ItemType::Glasses};
  static const std::vector<ItemType>& ITEMS_ENABLED();
  static bool ITEM_TYPE_IS_DIAMOND(ItemType type);
  static const char* RV_TYPE_BY_ITEM_TYPE(ItemType type);
  static const char* ITEM_TITLE(ItemType type);
  // The highlight's timing (real seconds): its whole length and its slowest and fastest step.
  static constexpr float UNLOCK_TIME = 3.0f;
  static constexpr float UNLOCK_STEP_MIN = 0.1f;
  static constexpr float UNLOCK_STEP_MAX = 0.5f;
  static constexpr float UNLOCK_BLINK = 0.1f;

  // ---- scene data
  std::string skinTemplate;     // not used
  Ref<GameObject> skinsParent;  // not used
  Ref<UIDotsPager> pager;
  Ref<UISwitcher> switcher;
  Ref<UISwitcher> switcherFooter;  // view 0 unlock offer, view 2 everything unlocked
  Ref<Button> buttonUnlock;
  Ref<ShopHint> infoAnimation;
  Ref<Text> textUnlockRandomValue;
  Ref<Text> textWatchAddValue;
  Ref<Image> imageUnlockRandomValue, imageWatchAddValue;
  UiSprite spriteDiamond = UiSprite::kDiamond;
  UiSprite spriteCoin = UiSprite::kCoin;
  Ref<Button> buttonClose, buttonNextPage, buttonPrevPage, buttonWatch;
  Ref<Text> textWithTitle;
  // Stored templates of one slot per type; each carries a SkinSlot.
  std::string backgroundsTemplate, pinsTemplate, glassesTemplate;
  Ref<GameObject> spawnPointGridTrs;
  std::string gridTemplate;
  Ref<ScrollView> scrollView;
  Ref<ScrollView> pageSnap;

  // ---- state
  int32_t _LastPage = 0;
  bool _firstTime = true;
  bool _didChangeSkin = false;
  std::map<ItemType, std::vector<Ref<SkinSlot>>> _slots;
  std::map<ItemType, Ref<GameObject>> _grids;
  std::map<ItemType, int> _indexByItemType;

  // ---- queries
  // The template of one slot of a type; empty for other values.
  std::string GetTemplateFor(ItemType type) const;
  ItemType CurrentItemType() const;
  SkinSlot* SlotAt(ItemType type, int index) const;
  bool isUnlocking() const { return _unlocking.IsRunning(); }

  // ---- pages
  void OnPageChanged(int page);
  void OnSelectNextItemType();
  void OnSelectNPrevItemType();

  // ---- buying
  void OnUnlockRandom();
  void OnUnlockEnd(int newItemIdx);
  void OnGet300() { showGet300RV(); }
  void showGet300RV();
  void OnClose();

  // ---- grids
  void SpawnGridWithData(ItemType itemType, const std::vector<int>& items, const std::function<bool(int)>& isEnabled,
                         int selected, const std::string& slotTemplate, const std::function<UiSprite(int)>& getSprite,
                         const std::function<glm::vec4(int)>& getColor);
  Routine UnlockRandomCo(ItemType itemType, std::function<void(int)> callback);
  Routine SetHorizontalNormPosi(float v, float t);

  // ---- locked-slot search over the level set's looks of a type
  int GetFirstUnlockableInList(ItemType itemType) const;
  int GetNextUnlockableInList(ItemType itemType, int old) const;
  int GetPrevUnlockableInList(ItemType itemType, int old) const;
  int GetFirstUnlockableInList(ItemType itemType, int targetIndex) const;

  // ---- lifecycle
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  // A highlight cut short (the scene goes away under it) must not leave the UI input off.
  void OnDisable() override;

 private:
  int UnlockedCount(ItemType type) const;
  int SlotsInPlay(ItemType type) const;
  void Build();
  bool _built = false;
  bool _inputOff = false;
  RoutineHandle _unlocking;
};

// Opens the shop.
class ButtonSkins : public Component {
 public:
  void Awake() override;

 private:
  Ref<Button> _button;
};

// Opens a shop panel; its badge would announce looks to buy, and is never shown.
class ButtonStore : public Component {
 public:
  Ref<GameObject> exclamation;
  std::string shopPanelName = PanelSkins::PANEL_NAME;

  static bool CheckHasItemsAvailableToPurchase() { return false; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HideBadge(int);
  Ref<Button> _button;
};

}  // namespace hc
