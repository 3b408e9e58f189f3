/*
 * Maps layer names to numbers and back by scanning one small table, and combines named layers into
 * a bit mask.
 */
#include "platform/core/layer_mask.h"

namespace hc {
namespace {
struct Named {
  int layer;
  const char* name;
};
constexpr Named kLayers[] = {
    {LayerMask::Default, "Default"},
    {1, "TransparentFX"},
    {LayerMask::IgnoreRaycast, "Ignore Raycast"},
    {4, "Water"},
    {LayerMask::UI, "UI"},
    {LayerMask::Player, "Player"},
    {LayerMask::Enemy, "Enemy"},
    {LayerMask::Trap, "Trap"},
    {LayerMask::Bonus, "Bonus"},
    {LayerMask::Ground, "Ground"},
    {LayerMask::Wall, "Wall"},
    {LayerMask::Walls, "Walls"},
    {LayerMask::Edge, "Edge"},
    {LayerMask::Laser, "Laser"},
};
}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
  // The match is exact, including case and the space in "Ignore Raycast".
  for (const auto& l : kLayers)
    if (name == l.name) return l.layer;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  for (const auto& l : kLayers)
    if (l.layer == layer) return l.name;
  return {};
}

int LayerMask::GetMask(std::initializer_list<const char*> names) {
  int mask = 0;
  for (const char* n : names) {
    int layer = NameToLayer(n);
    // An unknown name adds nothing, since its -1 is no valid shift. Player (8) and Enemy (9) give
    // 256 | 512 = 768.
    if (layer >= 0) mask |= Bit(layer);
  }
  return mask;
}

}  // namespace hc
