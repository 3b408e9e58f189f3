/*
 * Keeps a tile's counts per team, writes the shown count on its label and plays the effect of a
 * crowd taking it. Both SetCount forms store the value and go through UpdateCount, which picks the
 * signs from Symbols and lets ShowCount switch the label parts on or off. Fire dims the body and
 * spawns a CountPopup, which from then on moves, fades and destroys itself without the tile.
 */
#include "board/tile.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/render/renderer.h"
#include "platform/render/text_label.h"

namespace hc {

// Fills the entries of teams 0 to 3; any other team id still reads as 0 from GetCount.
void Tile::SetCount(int value) {
  for (int team = 0; team < 4; ++team) _countByTeamId[team] = value;
  count = value;
  UpdateCount();
}

// The label follows the latest value set, whichever team it was for, so count may differ from what
// another team can still take.
void Tile::SetCount(int teamId, int value) {
  _countByTeamId[teamId] = value;
  count = value;
  UpdateCount();
}

int Tile::GetCount(int teamId) const {
  const auto it = _countByTeamId.find(teamId);
  return it == _countByTeamId.end() ? 0 : it->second;
}

// A negative number brings its own minus sign, so only a gain needs a prefix.
std::string Tile::CountText(int value) { return Format("{0}{1}", value > 0 ? kAddSymbols.labelGain : "", value); }

// The symbol alone carries the direction here, hence the absolute value: -3 is written as the loss
// symbol and 3.
std::string MultiplicationTile::CountText(int value) {
  return Format("{0}{1}", value > 0 ? kFactorSymbols.labelGain : kFactorSymbols.labelLoss, std::abs(value));
}

const TileSymbols& Tile::Symbols() const { return kind && kind->symbols ? *kind->symbols : kAddSymbols; }

// Differs from the base only in its fallback, so a tile without a kind still shows factor signs.
const TileSymbols& MultiplicationTile::Symbols() const {
  return kind && kind->symbols ? *kind->symbols : kFactorSymbols;
}

void Tile::ShowCount(const std::string& text) {
  const bool shown = count != 0;
  if (shown && textCount) textCount->SetText(text);
  if (GameObject* canvas = canvasGo.Get()) canvas->SetActive(shown);
  if (GameObject* back = backGroundGo.Get()) back->SetActive(shown);
  if (_goundeRenderer) _goundeRenderer->SetEnabled(shown);
}

void Tile::UpdateCount() {
  const TileSymbols& symbols = Symbols();
  ShowCount(count != 0 ? Format("{0}{1}", count > 0 ? symbols.labelGain : symbols.labelLoss, std::abs(count))
                       : std::string());
}

namespace {

// How dark a fired tile's plate turns (1 keeps its colour).
constexpr float kFiredShade = 0.7f;
// The popups: gains in a fresh green, losses in a warm red, both outlined dark.
constexpr glm::vec4 kGainColor{0.55f, 1.0f, 0.5f, 1.0f};
constexpr glm::vec4 kLossColor{1.0f, 0.45f, 0.4f, 1.0f};
constexpr float kPopupLift = 1.6f;  // where the popup starts over the tile's cell

}  // namespace

std::string Tile::FiredText(int value) const {
  // Typographic signs: the hyphen of the tile's label looks thin when it flies alone.
  const TileSymbols& symbols = Symbols();
  return Format("{0}{1}", value > 0 ? symbols.firedGain : symbols.firedLoss, std::abs(value));
}

// Dimming happens on the first call only, while each call with a value other than 0 raises its own
// popup. A value of 0 dims the plate without one.
void Tile::Fire(int value) {
  if (!_fired) {
    _fired = true;
    if (GameObject* body = bodyGo.Get())
      if (Renderer* renderer = body->GetComponent<Renderer>()) {
        MaterialPropertyBlock block;
        // Reads the current block first, so that writing it back keeps the properties set there
        // before.
        renderer->GetPropertyBlock(block);
        // Greyed and darker: spent, yet still the same piece.
        const glm::vec4 base = renderer->EffectiveColor(0, "_BaseColor");
        const float grey = glm::dot(glm::vec3(base), glm::vec3(0.3f, 0.59f, 0.11f));
        // Pure red (1, 0, 0) has a grey of 0.3; mixing 60% of it in gives (0.58, 0.18, 0.18), and
        // the shade brings that to about (0.41, 0.13, 0.13).
        const glm::vec3 spent = glm::mix(glm::vec3(base), glm::vec3(grey), 0.6f) * kFiredShade;
        block.SetColor("_BaseColor", {spent, base.a});
        renderer->SetPropertyBlock(block);
      }
  }
  if (value == 0) return;
  Transform* trs = transform();
  // The popup hangs under the tile's parent, so a later move of the tile does not drag it along.
  CountPopup::Spawn(trs->parent(), trs->position() + glm::vec3(0.0f, kPopupLift, 0.0f), FiredText(value),
                    value > 0 ? kGainColor : kLossColor);
}

CountPopup* CountPopup::Spawn(Transform* parent, const glm::vec3& at, const std::string& text, const glm::vec4& color) {
  GameObject* go = GameObject::Create("CountPopup", parent);
  go->transform()->SetPosition(at);
  TextLabel* label = go->AddComponent<TextLabel>();
  label->SetText(text);
  label->fontSize = 2.4f;
  label->color = color;
  label->billboard = true;
  label->alwaysOnTop = true;
  label->outlineWidth = 0.14f;
  label->outlineColor = {0.18f, 0.14f, 0.26f, 0.9f};
  CountPopup* popup = go->AddComponent<CountPopup>();
  // Update works out position and colour from these starting values each frame, so rounding does
  // not build up.
  popup->_from = at;
  popup->_color = color;
  return popup;
}

void CountPopup::Update() {
  _age += Time::deltaTime();
  // A lifetime of 0 or less counts as already over, which avoids the division and removes the
  // popup on its first update.
  const float k = lifeTime > 0 ? std::min(_age / lifeTime, 1.0f) : 1.0f;
  Transform* trs = transform();
  // Quick off the tile, slowing as it goes; fading over the second half of its life.
  const float rise = 1.0f - (1.0f - k) * (1.0f - k);
  // Halfway through (k = 0.5) rise is 0.75, so a riseHeight of 3 has lifted the popup 2.25 units
  // while it is still opaque; at k = 0.75 alpha is 0.5.
  trs->SetPosition(_from + glm::vec3(0.0f, riseHeight * rise, 0.0f));
  if (TextLabel* label = GetComponent<TextLabel>()) {
    const float alpha = k < 0.5f ? 1.0f : 1.0f - (k - 0.5f) * 2.0f;
    label->color = {glm::vec3(_color), _color.a * alpha};
    // The 0.9 must match the outline alpha set in Spawn, or the outline would jump on the first
    // update.
    label->outlineColor.a = 0.9f * alpha;
  }
  if (k >= 1.0f) Destroy(gameObject());
}

// The ground renderer is unknown until now, so a count set earlier could not switch it;
// UpdateCount runs again to bring it in line.
void Tile::Start() {
  if (GameObject* ground = groundGo.Get()) _goundeRenderer = ground->GetComponent<Renderer>();
  UpdateCount();
}

}  // namespace hc
