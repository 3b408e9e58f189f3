#include "crowds/pool_system.h"

#include "crowds/effect_burst.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

namespace {

// Makes `count` inactive copies of a template at the scene root.
void Prewarm(const std::string& templateName, int count, std::vector<Ref<GameObject>>& out) {
  for (int i = 0; i < count; ++i) {
    GameObject* copy = Templates::Instantiate(templateName);
    if (!copy) return;  // Instantiate has logged the missing template
    copy->SetActive(false);
    // An effect gets its buffers now, while the level starts, not at its first showing.
    if (EffectBurst* burst = copy->GetComponent<EffectBurst>()) burst->Prepare();
    out.emplace_back(copy);
  }
}

GameObject* FirstIdle(const std::vector<Ref<GameObject>>& copies) {
  for (const Ref<GameObject>& copy : copies)
    if (copy && !copy->activeSelf()) return copy.Get();
  return nullptr;
}

std::vector<GameObject*> Idle(const std::vector<Ref<GameObject>>& copies, int count) {
  std::vector<GameObject*> idle;
  if (count <= 0) return idle;
  for (const Ref<GameObject>& copy : copies) {
    if (static_cast<int>(idle.size()) == count) break;
    if (copy && !copy->activeSelf()) idle.push_back(copy.Get());
  }
  return idle;
}

GameObject* Lend(const std::vector<Ref<GameObject>>& copies, const std::function<void(GameObject*)>& onSuccess) {
  GameObject* copy = FirstIdle(copies);
  if (!copy) return nullptr;
  if (onSuccess) onSuccess(copy);
  copy->SetActive(true);
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SimplePoolSystem

void SimplePoolSystem::Start() { Prewarm(templateName, maxToPrewarm, _spawned); }

GameObject* SimplePoolSystem::Next() { return FirstIdle(_spawned); }

std::vector<GameObject*> SimplePoolSystem::Next(int count) { return Idle(_spawned, count); }

GameObject* SimplePoolSystem::Next(const std::function<void(GameObject*)>& onSuccess) {
  return Lend(_spawned, onSuccess);
}

// ---------------------------------------------------------------------------------------------
// PoolSystem

void PoolSystem::Start() {
  for (const std::string& name : templates) {
    std::vector<Ref<GameObject>> copies;
    Prewarm(name, maxToPrewarm, copies);
    // A later template of the same name replaces the earlier list; those copies stay hidden.
    _spawned[name] = std::move(copies);
  }
}

const std::vector<Ref<GameObject>>* PoolSystem::Find(const std::string& name) const {
  auto it = _spawned.find(name);
  if (it == _spawned.end()) {
    Log::Error(Format("PoolSystem has no template named {0}", name));
    return nullptr;
  }
  return &it->second;
}

GameObject* PoolSystem::Next(const std::string& name) {
  const auto* copies = Find(name);
  return copies ? FirstIdle(*copies) : nullptr;
}

std::vector<GameObject*> PoolSystem::Next(const std::string& name, int count) {
  const auto* copies = Find(name);
  return copies ? Idle(*copies, count) : std::vector<GameObject*>{};
}

GameObject* PoolSystem::Next(const std::string& name, const std::function<void(GameObject*)>& onSuccess) {
  const auto* copies = Find(name);
  return copies ? Lend(*copies, onSuccess) : nullptr;
}

int PoolSystem::CountOf(const std::string& name) const {
  auto it = _spawned.find(name);
  return it == _spawned.end() ? 0 : static_cast<int>(it->second.size());
}

// ---------------------------------------------------------------------------------------------
// Spawner

void Spawner::EnsureTemplate() {
  if (!templateObject && !templateName.empty()) templateObject = Templates::Instantiate(templateName, transform());
}

void Spawner::OnEnable() {
  EnsureTemplate();
  if (templateObject) templateObject->SetActive(false);
}

GameObject* Spawner::MakeCopy() {
  EnsureTemplate();
  if (templateObject) templateObject->SetActive(false);
  GameObject* copy = templateName.empty() ? nullptr : Templates::Instantiate(templateName, transform());
  if (!copy) return nullptr;
  copy->SetActive(false);
  spawned.push_back(copy);
  return copy;
}

GameObject* Spawner::Spawn(bool activate) {
  GameObject* copy = MakeCopy();
  if (copy) copy->SetActive(activate);
  return copy;
}

void Spawner::Clear() {
  for (GameObject* copy : spawned) Destroy(copy);
  spawned.clear();
}

}  // namespace hc
