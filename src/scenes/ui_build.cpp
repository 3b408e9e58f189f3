/*
 * Assembles screen pieces as small trees of UI objects: a positioned or stretched object comes
 * first, then images and text on it or on its children. The buttons, the level label and the timer
 * bar are composed from the box, image and label helpers. Creation order matters, since later
 * siblings draw over earlier ones. The timer bar and the damage overlay stay inactive while they
 * are wired and are switched on last, so their controllers wake with their fields already set.
 */
#include "scenes/ui_build.h"

#include "board/time_controller.h"
#include "levels/levels.h"
#include "maze/tools_controller.h"
#include "platform/core/format.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace hc {

// A null `parent` is accepted here and makes a root object; the other builders that call
// CreateUiObject directly dereference their parent, so they need a real one.
GameObject* AddUiBox(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
  GameObject* go = CreateUiObject(name, parent ? parent->transform() : nullptr);
  go->GetComponent<RectTransform>()->Place(anchor, position, size);
  return go;
}

Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float size, glm::vec4 color) {
  GameObject* go = CreateUiObject(name, parent->transform());
  go->GetComponent<RectTransform>()->Stretch();
  Text* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  return label;
}

// The text sits on a stretched child named after `object`, so it can lie over an image that
// `object` itself carries, as in the timer bar.
Text* AddLabel(GameObject* object, const std::string& text, float size, glm::vec4 color, float outline) {
  GameObject* go = CreateUiObject(object->name() + "Text", object->transform());
  go->GetComponent<RectTransform>()->Stretch();
  Text* label = go->AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  // With no outline requested, the Text component's own outline defaults stay untouched.
  if (outline > 0) {
    label->outlineWidth = outline;
    label->outlineColor = UiLook::ink;
  }
  return label;
}

// raycastTarget keeps its default here, so callers switch it off on the returned image when it is
// mere decoration.
Image* AddImage(GameObject* object, UiSprite sprite, glm::vec4 color, float cornerRadius) {
  Image* image = object->AddComponent<Image>();
  image->sprite = sprite;
  image->color = color;
  image->cornerRadius = cornerRadius;
  return image;
}

PillButton AddPillButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size, glm::vec4 color, const std::string& text, UiSprite icon, glm::vec4 textColor) {
  PillButton b;
  b.object = AddUiBox(parent, name, anchor, position, size);
  // A darker copy below the body reads as the button's thickness.
  GameObject* shade = CreateUiObject("Shade", b.object->transform());
  // Equal and opposite top and bottom insets move the copy 12 units down without changing its
  // height. It is created before the body, so the body covers all but that lower strip.
  shade->GetComponent<RectTransform>()->Stretch(0, 12, 0, -12);
  Image* shadeImage = AddImage(shade, UiSprite::kRoundedRect, {color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1});
  shadeImage->raycastTarget = false;
  GameObject* body = CreateUiObject("Body", b.object->transform());
  body->GetComponent<RectTransform>()->Stretch();
  Image* bodyImage = AddImage(body, UiSprite::kRoundedRect, color);
  bodyImage->raycastTarget = false;
  // The hit area is the whole button, shade included.
  Image* hit = AddImage(b.object, UiSprite::kNone, {1, 1, 1, 0});
  b.button = b.object->AddComponent<Button>();
  // The button's own image has zero alpha and exists to take touches, so the visible body is named
  // as the graphic that stands for the button.
  b.button->targetGraphic = bodyImage;
  const float textSize = size.y * 0.46f;
  GameObject* labelBox = CreateUiObject("Label", body->transform());
  if (icon != UiSprite::kNone) {
    const float iconSize = size.y * 0.5f;
    GameObject* iconGo = CreateUiObject("Icon", body->transform());
    // With the pivot on the left edge, x is where the icon starts. A button 100 high gets a
    // 50-unit icon from 42 to 92; the label then starts at 92 and stops 30 short of the right
    // edge.
    iconGo->GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {size.y * 0.42f, 0}, {iconSize, iconSize});
    iconGo->GetComponent<RectTransform>()->pivot = {0.0f, 0.5f};
    AddImage(iconGo, icon, textColor)->raycastTarget = false;
    labelBox->GetComponent<RectTransform>()->Stretch(size.y * 0.42f + iconSize, 0, size.y * 0.3f, 0);
  } else {
    labelBox->GetComponent<RectTransform>()->Stretch();
  }
  b.label = AddLabel(labelBox, text, textSize, textColor);
  b.label->shadowOffset = {0, 5};
  b.label->shadowColor = {0, 0, 0, 0.18f};
  (void)hit;
  return b;
}

// Built like the pill button but from circles, with an icon in place of text. The returned `label`
// therefore stays null, and callers must not dereference it.
PillButton AddRoundButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, float size,
                          glm::vec4 color, UiSprite icon, glm::vec4 iconColor) {
  PillButton b;
  b.object = AddUiBox(parent, name, anchor, position, {size, size});
  GameObject* shade = CreateUiObject("Shade", b.object->transform());
  shade->GetComponent<RectTransform>()->Stretch(0, 8, 0, -8);
  AddImage(shade, UiSprite::kCircle, {color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1})->raycastTarget = false;
  GameObject* body = CreateUiObject("Body", b.object->transform());
  body->GetComponent<RectTransform>()->Stretch();
  Image* bodyImage = AddImage(body, UiSprite::kCircle, color);
  bodyImage->raycastTarget = false;
  AddImage(b.object, UiSprite::kNone, {1, 1, 1, 0});
  b.button = b.object->AddComponent<Button>();
  b.button->targetGraphic = bodyImage;
  GameObject* iconGo = CreateUiObject("Icon", body->transform());
  // Insets of 24% on every side leave the icon 52% of the diameter: a size of 150 gives insets of
  // 36 and an icon of 78.
  iconGo->GetComponent<RectTransform>()->Stretch(size * 0.24f, size * 0.24f, size * 0.24f, size * 0.24f);
  AddImage(iconGo, icon, iconColor)->raycastTarget = false;
  return b;
}

LevelName* AddLevelLabel(GameObject* play, const std::string& format, float top, float height, float fontSize,
                         glm::vec4 ink) {
  GameObject* levelGo = AddUiBox(play, "Level", {0.5f, 0.0f}, {0, top}, {700, height});
  // The number 1 is a placeholder until LevelName supplies a text: "LEVEL {0}" first reads "LEVEL
  // 1". The outline is set separately because AddLabel would use UiLook::ink rather than the `ink`
  // passed in.
  Text* levelText = AddLabel(levelGo, Format(format, 1), fontSize, UiLook::white);
  levelText->outlineWidth = 6;
  levelText->outlineColor = ink;
  LevelName* levelName = levelGo->AddComponent<LevelName>();
  levelName->format = format;
  // LevelName writes through this callback and needs no knowledge of Text. The Ref is tested on
  // each call, so a text that arrives after the label is destroyed is dropped.
  levelName->textLevel = [label = Ref<Text>(levelText)](const std::string& t) {
    if (label) label->text = t;
  };
  return levelName;
}

TimeController* AddTimerBar(GameObject* play, float top, float height, float fontSize, glm::vec4 ink) {
  GameObject* timerGo = AddUiBox(play, "Timer", {0.5f, 0.0f}, {0, top}, {520, height});
  // Inactive until `text` and `slider` are assigned, so TimeController does not wake with them
  // unset.
  timerGo->SetActive(false);
  Image* back = AddImage(timerGo, UiSprite::kRoundedRect, {1, 1, 1, 0.75f});
  back->raycastTarget = false;
  GameObject* fillGo = CreateUiObject("Fill", timerGo->transform());
  // An 8-unit rim of the pale back stays visible around the fill: at the bar's width of 520 the
  // full fill is 504 wide.
  fillGo->GetComponent<RectTransform>()->Stretch(8, 8, 8, 8);
  Image* fill = AddImage(fillGo, UiSprite::kRoundedRect, {0.45f, 0.78f, 1.0f, 1.0f});
  fill->fillMethod = UiFill::kHorizontal;
  fill->raycastTarget = false;
  TimeController* timer = timerGo->AddComponent<TimeController>();
  // Added after the fill, so the time is drawn over it.
  timer->text = AddLabel(timerGo, "00:00", fontSize, ink);
  timer->slider = fill;
  timerGo->SetActive(true);
  return timer;
}

UIDamageOverlay* AddDamageOverlay(GameObject* parent, float strength) {
  GameObject* go = CreateUiObject("DamageOverlay", parent->transform());
  go->SetActive(false);
  go->GetComponent<RectTransform>()->Stretch();
  // Under the view's own controls: the flash tints the scene, not the buttons.
  go->transform()->SetSiblingIndex(0);
  CanvasGroup* group = go->AddComponent<CanvasGroup>();
  // Starts invisible. The group's alpha scales the tint's own, so `strength` is the peak: a
  // strength of 0.4 with the group at 0.5 shows as 0.2.
  group->alpha = 0.0f;
  group->interactable = false;
  group->blocksRaycasts = false;
  Image* tint = AddImage(go, UiSprite::kNone, {0.95f, 0.16f, 0.12f, strength});
  tint->raycastTarget = false;
  UIDamageOverlay* overlay = go->AddComponent<UIDamageOverlay>();
  overlay->speed = 4.0f;  // gone in about half a second after the last hit
  go->SetActive(true);
  return overlay;
}

}  // namespace hc
