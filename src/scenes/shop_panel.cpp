// The shop of looks as scene data: a page of six slots per item type inside a page-snapping
// view, the unlock offer and the video offer in a footer, and the "not enough coins" hint.
#include "frame/texts.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_pager.h"
#include "platform/ui/ui_switcher.h"
#include "platform/ui/ui_system.h"
#include "scenes/front_end_panels.h"
#include "scenes/ui_build.h"
#include "ui/panel_skins.h"

namespace hc {

namespace {

constexpr const char* kSlotColors = "SkinSlot-Colors";
constexpr const char* kGrid = "SkinsGrid";
constexpr const char* kDot = "SkinsPagerDot";
constexpr float kSlot = 260;
// The panel's title and card sit below the home view's title, which shows dimmed behind them.
constexpr float kTitleY = 320;  // the top of the title's box
constexpr float kCardTop = 530;
constexpr float kSlotGap = 40;
constexpr glm::vec4 kSlotOpen{0.93f, 0.95f, 1.0f, 1.0f};
constexpr glm::vec4 kSlotLocked{0.80f, 0.80f, 0.88f, 1.0f};
constexpr glm::vec4 kMarker{0.36f, 0.78f, 0.52f, 1.0f};

GameObject* Stretched(GameObject* parent, const std::string& name, float inset = 0) {
  GameObject* go = CreateUiObject(name, parent->transform());
  go->GetComponent<RectTransform>()->Stretch(inset, inset, inset, inset);
  return go;
}

// One slot: a rounded tile, a padlock while locked, the look (a member in its colour), and the
// selection marker (a ring with a check badge at its corner).
GameObject* BuildColorSlot(Transform* parent) {
  GameObject* root = GameObject::CreateInactive(kSlotColors, parent);
  root->AddComponent<RectTransform>()->sizeDelta = {kSlot, kSlot};
  Image* background = AddImage(root, UiSprite::kRoundedRect, kSlotOpen, 44);
  Button* button = root->AddComponent<Button>();
  button->targetGraphic = background;

  GameObject* lock = Stretched(root, "Lock", 78);
  AddImage(lock, UiSprite::kLock, {0.55f, 0.53f, 0.66f, 1})->raycastTarget = false;
  GameObject* product = Stretched(root, "Product", 40);
  Image* productImage = AddImage(product, UiSprite::kFigure, UiLook::white);
  productImage->raycastTarget = false;

  GameObject* marker = Stretched(root, "Selected", -10);
  Image* ring = AddImage(marker, UiSprite::kRing, kMarker);
  ring->lineWidth = 12;
  ring->raycastTarget = false;
  GameObject* badge = AddUiBox(marker, "CheckBadge", {1.0f, 0.0f}, {-6, 6}, {84, 84});
  Image* badgeImage = AddImage(badge, UiSprite::kCircle, kMarker);
  badgeImage->raycastTarget = false;
  GameObject* check = Stretched(badge, "Check", 18);
  AddImage(check, UiSprite::kCheck, UiLook::white)->raycastTarget = false;

  SkinSlot* slot = root->AddComponent<SkinSlot>();
  slot->image = background;
  slot->button = button;
  slot->selected = marker;
  slot->imageSelected = ring;
  slot->imageProduct = productImage;
  slot->imageCheckBox = badgeImage;
  slot->lockedMark = lock;
  slot->spriteActive = slot->spriteInactive = UiSprite::kRoundedRect;
  slot->colorActive = kSlotOpen;
  slot->colorInactive = kSlotLocked;
  return root;
}

GameObject* BuildGrid(Transform* parent) {
  GameObject* grid = GameObject::CreateInactive(kGrid, parent);
  grid->AddComponent<RectTransform>()->Stretch();
  GridLayout* layout = grid->AddComponent<GridLayout>();
  layout->columns = 3;
  layout->cellSize = {kSlot, kSlot};
  layout->spacing = {kSlotGap, kSlotGap};
  return grid;
}

GameObject* BuildDot(Transform* parent) {
  GameObject* dot = GameObject::CreateInactive(kDot, parent);
  dot->AddComponent<RectTransform>()->sizeDelta = {34, 34};
  Image* image = AddImage(dot, UiSprite::kCircle, UiLook::white);
  dot->AddComponent<Button>();
  dot->AddComponent<UIDot>()->icon = image;
  return dot;
}

void RegisterOnce(const char* name, Templates::Builder builder) {
  if (!Templates::Has(name)) Templates::Register(name, std::move(builder));
}

// A price or a reward: the number and a coin beside it, centred in the box.
struct Price {
  Text* text = nullptr;
  Image* icon = nullptr;
};
Price AddPrice(GameObject* parent, glm::vec2 position, float size, glm::vec4 color) {
  GameObject* box = AddUiBox(parent, "Price", {0.5f, 0.5f}, position, {size * 3.6f, size});
  GameObject* number = CreateUiObject("Number", box->transform());
  number->GetComponent<RectTransform>()->Stretch(0, 0, size * 1.2f, 0);
  Price p;
  p.text = AddLabel(number, "0", size * 0.8f, color);
  p.text->alignX = UiAlignX::kRight;
  GameObject* coin = AddUiBox(box, "Coin", {1.0f, 0.5f}, {0, 0}, {size, size});
  p.icon = AddImage(coin, UiSprite::kCoin, UiLook::gold);
  p.icon->raycastTarget = false;
  return p;
}

}  // namespace

void BuildShopPanel(GameObject* parent) {
  RegisterOnce(kSlotColors, BuildColorSlot);
  RegisterOnce(kGrid, BuildGrid);
  RegisterOnce(kDot, BuildDot);

  GameObject* root = AddPanelRoot(parent, PanelNames::Skins);
  // Awake builds the grids, so every reference has to be in place before the first activation.
  PanelSkins* panel = root->AddComponent<PanelSkins>();
  panel->backgroundsTemplate = kSlotColors;
  panel->gridTemplate = kGrid;
  panel->spriteCoin = UiSprite::kCoin;
  panel->spriteDiamond = UiSprite::kDiamond;

  // The balance sits right over the home view's, so it reads as the same counter.
  AddCoinCounter(root);

  panel->textWithTitle = AddTitle(root, Tr(TextId::ShopSkins), kTitleY);

  GameObject* card = AddCard(root, kCardTop, {980, 1070});
  // The close cross rides on the card's corner, above the top row of slots.
  PillButton close =
      AddRoundButton(card, "ButtonCloseSkins", {1.0f, 0.0f}, {30, -75}, kMinTapSize, UiLook::orange, UiSprite::kCross);
  panel->buttonClose = close.button;

  // The pages: one viewport-wide page per item type, swiped or stepped with the arrows.
  GameObject* view = AddUiBox(card, "Pages", {0.5f, 0.0f}, {0, 50}, {900, 600});
  view->AddComponent<RectMask>();
  AddImage(view, UiSprite::kNone, {1, 1, 1, 0});  // the swipe surface between the slots
  GameObject* content = Stretched(view, "Content");
  ScrollView* scroll = view->AddComponent<ScrollView>();
  scroll->content = content->GetComponent<RectTransform>();
  panel->scrollView = scroll;
  panel->pageSnap = scroll;
  panel->spawnPointGridTrs = content;

  PillButton prev =
      AddRoundButton(card, "ButtonPrevPage", {0.0f, 0.0f}, {-10, 302}, kMinTapSize, UiLook::sky, UiSprite::kArrow);
  PillButton next =
      AddRoundButton(card, "ButtonNextPage", {1.0f, 0.0f}, {10, 302}, kMinTapSize, UiLook::sky, UiSprite::kArrow);
  if (Transform* icon = prev.object->transform()->Find("Icon"))
    icon->gameObject()->GetComponent<Image>()->rotation = 180;
  panel->buttonPrevPage = prev.button;
  panel->buttonNextPage = next.button;

  GameObject* dotsGo = AddUiBox(card, "Pager", {0.5f, 0.0f}, {0, 660}, {300, 40});
  dotsGo->AddComponent<LayoutGroup>()->spacing = 18;
  UIDotsPager* dots = dotsGo->AddComponent<UIDotsPager>();
  dots->dotTemplate = kDot;
  panel->pager = dots;

  // The footer: the offers while something is locked, a cheer once everything is unlocked.
  GameObject* footer = AddUiBox(card, "Footer", {0.5f, 0.0f}, {0, 700}, {900, 340});
  GameObject* offer = Stretched(footer, "Offer");
  PillButton unlock = AddPillButton(offer, "ButtonUnlockRandom", {0.5f, 0.0f}, {0, 20}, {820, 150}, UiLook::sky,
                                    Tr(TextId::ShopUnlockRandom));
  unlock.label->fontSize = 54;
  if (Transform* labelBox = unlock.label->transform()->parent())
    labelBox->gameObject()->GetComponent<RectTransform>()->Stretch(40, 0, 300, 0);
  Price price = AddPrice(unlock.object->transform()->Find("Body")->gameObject(), {250, 0}, 76, UiLook::white);
  panel->buttonUnlock = unlock.button;
  panel->textUnlockRandomValue = price.text;
  panel->imageUnlockRandomValue = price.icon;

  PillButton watch = AddPillButton(offer, "ButtonWatchCoins", {0.5f, 0.0f}, {0, 190}, {620, 130}, UiLook::green,
                                   Tr(TextId::ShopFree), UiSprite::kVideo);
  watch.label->fontSize = 52;
  if (Transform* labelBox = watch.label->transform()->parent())
    labelBox->gameObject()->GetComponent<RectTransform>()->Stretch(140, 0, 250, 0);
  Price reward = AddPrice(watch.object->transform()->Find("Body")->gameObject(), {160, 0}, 66, UiLook::white);
  panel->buttonWatch = watch.button;
  panel->textWatchAddValue = reward.text;
  panel->imageWatchAddValue = reward.icon;

  GameObject* nothingLeft = Stretched(footer, "Spare");
  GameObject* allDone = Stretched(footer, "AllUnlocked");
  GameObject* allText = AddUiBox(allDone, "AllUnlockedText", {0.5f, 0.5f}, {0, 0}, {860, 140});
  AddLabel(allText, Tr(TextId::ShopAllUnlocked), 80, UiLook::green);

  GameObject* switcherGo = GameObject::CreateInactive("FooterViews", footer->transform());
  UISwitcher* footerSwitcher = switcherGo->AddComponent<UISwitcher>();
  footerSwitcher->views = {offer, nothingLeft, allDone};
  footerSwitcher->value = 0;
  switcherGo->SetActive(true);
  panel->switcherFooter = footerSwitcher;

  // The hint over the footer, shown for a moment when the balance is short.
  GameObject* hintGo = AddUiBox(card, "NotEnoughCoins", {0.5f, 0.0f}, {0, 610}, {760, 110});
  AddImage(hintGo, UiSprite::kRoundedRect, {0.95f, 0.38f, 0.42f, 1})->raycastTarget = false;
  GameObject* hintText = Stretched(hintGo, "Hint");
  AddLabel(hintText, Tr(TextId::ShopNotEnoughCoins), 58, UiLook::white);
  hintGo->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  hintGo->SetActive(false);
  ShopHint* hint = card->AddComponent<ShopHint>();
  hint->target = hintGo;
  panel->infoAnimation = hint;

  GameObject* viewsGo = GameObject::CreateInactive("Views", root->transform());
  UISwitcher* views = viewsGo->AddComponent<UISwitcher>();
  views->views = {card};
  views->value = 0;
  viewsGo->SetActive(true);
  panel->switcher = views;
}

}  // namespace hc
