#pragma once
// The panels of the front end besides the result panels, and the pieces every panel shares.
// Each builder adds one panel root (inactive; the panel manager shows it) under the panels' safe
// area, named as the manager addresses it.

#include <glm/glm.hpp>
#include <string>

namespace hc {

class Coins;
class GameObject;
class RectTransform;
class Text;

// A panel root: the whole safe area, hidden until the manager shows it.
GameObject* AddPanelRoot(GameObject* parent, const std::string& name);
// The big white title of a panel, centred at height y of the reference layout.
Text* AddTitle(GameObject* parent, const std::string& text, float y);
// A rounded card whose top edge sits at height y.
GameObject* AddCard(GameObject* parent, float y, glm::vec2 size);

struct CoinCounter {
  Coins* coins = nullptr;
  RectTransform* icon = nullptr;
};
// The balance in a pill at the top right: a coin and the number, following every change.
CoinCounter AddCoinCounter(GameObject* parent);

// "Panel-Skins": the shop of looks.
void BuildShopPanel(GameObject* parent);
// "Panel-Settings": the switches, restart, rate and the way to the level select.
void BuildSettingsPanel(GameObject* parent);
// "Panel-Levels": a grid of every level of the set.
void BuildLevelSelectPanel(GameObject* parent);

namespace PanelNames {
constexpr const char* Skins = "Panel-Skins";
constexpr const char* Settings = "Panel-Settings";
constexpr const char* Levels = "Panel-Levels";
}  // namespace PanelNames

}  // namespace hc
