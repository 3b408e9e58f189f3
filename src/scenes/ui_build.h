#pragma once
// Small builders for the game's screens, so every panel and HUD shares one look: pastel rounded
// shapes, big bold labels with an ink outline, and pill buttons with an icon and a label.

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/ui_draw.h"

namespace hc {

class Button;
class GameObject;
class Image;
class LevelName;
class Text;
class TimeController;
class UIDamageOverlay;

// The smallest side of anything a finger taps, in reference-layout units: 48 density-independent
// points on a 1080-wide phone of about 420 dpi (accessibility guidelines' smallest target).
constexpr float kMinTapSize = 136;

// The button colours are deep enough that their white labels stand out at 3:1 or more (the
// contrast large text needs; the labels are 24 pixels and more at 540 x 960).
namespace UiLook {
constexpr glm::vec4 ink{0.24f, 0.22f, 0.36f, 1.0f};
constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 card{1.0f, 0.99f, 0.97f, 1.0f};
constexpr glm::vec4 green{0.21f, 0.63f, 0.37f, 1.0f};
constexpr glm::vec4 orange{0.89f, 0.42f, 0.0f, 1.0f};
constexpr glm::vec4 sky{0.13f, 0.56f, 0.97f, 1.0f};
constexpr glm::vec4 blue{0.28f, 0.55f, 0.98f, 1.0f};
constexpr glm::vec4 lilac{0.56f, 0.49f, 0.89f, 1.0f};
// Deeper still, for buttons whose labels are under 24 pixels (4.5:1 with white).
constexpr glm::vec4 skyDeep{0.03f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 orangeDeep{0.72f, 0.34f, 0.0f, 1.0f};
constexpr glm::vec4 gold{1.0f, 0.80f, 0.22f, 1.0f};
constexpr glm::vec4 dim{0.16f, 0.14f, 0.26f, 0.62f};
}  // namespace UiLook

// A new UI object placed at one anchor point of its parent (see RectTransform::Place).
GameObject* AddUiBox(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A new UI object `name` under `parent`, stretched over it, holding a label.
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, float size, glm::vec4 color);
// A label filling its object; outlined when outline > 0.
Text* AddLabel(GameObject* object, const std::string& text, float size, glm::vec4 color, float outline = 0);
// An image filling its object.
Image* AddImage(GameObject* object, UiSprite sprite, glm::vec4 color, float cornerRadius = 0);

// A pill button: a coloured body with a soft shadow, an optional icon on the left and a label.
struct PillButton {
  GameObject* object = nullptr;
  Button* button = nullptr;
  Text* label = nullptr;
};
PillButton AddPillButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position,
                         glm::vec2 size, glm::vec4 color, const std::string& text, UiSprite icon = UiSprite::kNone,
                         glm::vec4 textColor = UiLook::white);
// A round icon button (close, settings, shop).
PillButton AddRoundButton(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 position, float size,
                          glm::vec4 color, UiSprite icon, glm::vec4 iconColor = UiLook::white);

// The play view's level label, white with an ink outline, centred `top` canvas units below the
// top edge; its text is the level number in `format` ("LEVEL {0}").
LevelName* AddLevelLabel(GameObject* play, const std::string& format, float top, float height, float fontSize,
                         glm::vec4 ink = UiLook::ink);
// The level's countdown under it: a rounded bar that empties, with the time left written over it.
TimeController* AddTimerBar(GameObject* play, float top, float height, float fontSize, glm::vec4 ink = UiLook::ink);

// The red flash over the whole screen that answers every hit, `strength` its alpha at full; it
// never takes a touch.
UIDamageOverlay* AddDamageOverlay(GameObject* parent, float strength);

}  // namespace hc
