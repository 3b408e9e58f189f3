/*
 * Keeps each running renderer in one shared list and works out which property values a material
 * slot is drawn with. OnEnable and OnDisable add to and take from that list, with _registryIndex
 * holding a renderer's own place in it, or -1 while it is not listed. The property block setters
 * merge ahead of time, so slotBlock can return a finished block and the Effective getters only
 * choose between block, material and default.
 */
#include "platform/render/renderer.h"

#include "platform/core/log.h"
#include "platform/render/render_system.h"

namespace hc {
namespace {
// A function-local static is built on first use, so the list exists even for a renderer enabled
// during static initialisation.
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> all;
  return all;
}
// Only ever rises: disabling does not lower it, and enabling an already listed renderer does not
// raise it.
uint64_t g_enableCount = 0;
}  // namespace

// The derived parts are already gone here, so the virtual call below runs Renderer::OnDisable and
// no override.
Renderer::~Renderer() {
  // OnDisable normally unregisters; this covers components destroyed without running it.
  if (_registryIndex >= 0) OnDisable();
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

uint64_t Renderer::enableCount() { return g_enableCount; }

void Renderer::OnEnable() {
  if (_registryIndex >= 0) return;
  ++g_enableCount;
  // Read before the push, the size is the position this pointer is about to take.
  _registryIndex = static_cast<int>(Registry().size());
  Registry().push_back(this);
}

void Renderer::OnDisable() {
  if (_registryIndex < 0) return;
  auto& all = Registry();
  // Removal without shifting: the last entry takes over the freed place. With five entries and
  // index 1 leaving, entry 4 moves to 1, its stored index becomes 1 and the tail is popped. If
  // this renderer is itself the last, it overwrites itself, so the reset to -1 has to come after
  // the index assignment.
  Renderer* last = all.back();
  all[static_cast<size_t>(_registryIndex)] = last;
  last->_registryIndex = _registryIndex;
  all.pop_back();
  _registryIndex = -1;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  if (materials.empty())
    materials.push_back(std::move(m));
  else
    materials[0] = std::move(m);
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  _block = block;
  _hasBlock = !block.isEmpty();
  // Each merged block holds a copy of _block, so the slots in use must be rebuilt or they would
  // keep the old renderer values.
  for (size_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].set) RebuildSlotBlock(static_cast<int>(i));
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const { out = _block; }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int slot) {
  // Counts at least one slot, so slot 0 takes overrides even before a material is assigned.
  const int slots = std::max(1, static_cast<int>(materials.size()));
  if (slot < 0 || slot >= slots) {
    Log::Error("Property block for material slot " + std::to_string(slot) + " of " + name() + ", which has " +
               std::to_string(slots) + " slots; ignored");
    return;
  }
  if (_slots.size() <= static_cast<size_t>(slot)) _slots.resize(static_cast<size_t>(slot) + 1);
  _slots[static_cast<size_t>(slot)].own = block;
  // An empty block switches the slot's override off, and slotBlock then falls back to the renderer
  // block.
  _slots[static_cast<size_t>(slot)].set = !block.isEmpty();
  RebuildSlotBlock(slot);
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int slot) const {
  if (slot < 0 || static_cast<size_t>(slot) >= _slots.size()) {
    out.Clear();
    return;
  }
  out = _slots[static_cast<size_t>(slot)].own;
}

bool Renderer::HasPropertyBlock() const {
  if (_hasBlock) return true;
  for (const SlotOverride& s : _slots)
    if (s.set) return true;
  return false;
}

void Renderer::RebuildSlotBlock(int slot) {
  SlotOverride& s = _slots[static_cast<size_t>(slot)];
  // Starting again from _block drops names the slot no longer sets. With A=1, B=2 in _block and
  // B=5 in the slot, the result is A=1, B=5.
  s.merged = _block;
  for (const MaterialProperty& p : s.own.properties().properties()) {
    switch (p.kind) {
      case MaterialProperty::Kind::kColor:
        s.merged.SetColor(p.name, p.value);
        break;
      case MaterialProperty::Kind::kVector:
        s.merged.SetVector(p.name, p.value);
        break;
      case MaterialProperty::Kind::kFloat:
        s.merged.SetFloat(p.name, p.value.x);
        break;
      case MaterialProperty::Kind::kTexture:
        s.merged.SetTexture(p.name, p.texture);
        break;
    }
  }
}

// The pointer refers into _slots or _block; setting a block on a higher slot can resize _slots and
// leave it dangling, so don't keep it.
const MaterialPropertyBlock* Renderer::slotBlock(int slot) const {
  if (slot >= 0 && static_cast<size_t>(slot) < _slots.size() && _slots[static_cast<size_t>(slot)].set)
    return &_slots[static_cast<size_t>(slot)].merged;
  return _hasBlock ? &_block : nullptr;
}

glm::vec4 Renderer::EffectiveColor(int slot, std::string_view n) const {
  if (const MaterialPropertyBlock* b = slotBlock(slot); b && b->HasProperty(n)) return b->GetColor(n);
  // A negative slot reads the first material, while slotBlock answers it with the renderer block.
  const size_t i = static_cast<size_t>(std::max(slot, 0));
  if (i < materials.size() && materials[i]) return materials[i]->GetColor(n);
  // Without a material, the colour comes from a default-constructed Material; the float version
  // returns 0 instead.
  return Material().GetColor(n);
}

glm::vec4 Renderer::EffectiveVector(int slot, std::string_view n) const { return EffectiveColor(slot, n); }

float Renderer::EffectiveFloat(int slot, std::string_view n) const {
  if (const MaterialPropertyBlock* b = slotBlock(slot); b && b->HasProperty(n)) return b->GetFloat(n);
  const size_t i = static_cast<size_t>(std::max(slot, 0));
  if (i < materials.size() && materials[i]) return materials[i]->GetFloat(n);
  return 0.0f;
}

void Renderer::EffectiveProperties(int slot, PropertySet& out) const {
  out.Clear();
  const size_t i = static_cast<size_t>(std::max(slot, 0));
  if (i < materials.size() && materials[i]) out.Merge(materials[i]->properties());
  if (const MaterialPropertyBlock* b = slotBlock(slot)) out.Merge(b->properties());
}

const RenderStats& Renderer::stats() {
  // Gives the returned reference something lasting to point at when there is no render system.
  static const RenderStats none;
  RenderSystem* system = RenderSystem::Current();
  return system ? system->stats() : none;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  RenderSystem* system = RenderSystem::Current();
  return system && system->SaveScreenshot(path);
}

// fract subtracts the floor, so backward scrolling wraps too: 0.1 moved by -0.3 gives -0.2, stored
// as 0.8.
void Renderer::AdvanceScroll(glm::vec2 by) { _scroll = glm::fract(_scroll + by); }

}  // namespace hc
