/*
 * Stocks copies of templates ahead of use and lends those that are switched off. A pool's Start
 * either spreads the stocking over frames or does it all at once, and a request that comes during
 * stocking finishes it first. No loan is recorded: an inactive copy counts as idle, so switching
 * it off is what returns it. The spawner works apart from the pools, making a new copy under its
 * own transform on each call and destroying its copies in Clear.
 */
#include "crowds/pool_system.h"

#include <limits>

#include "crowds/effect_burst.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

namespace {

// Makes up to `batch` more copies of a template, inactive at the scene root, until `out` holds
// `target`. False when the template is missing (Instantiate has logged it).
bool MakeCopiesOf(const std::string& templateName, int target, int batch, std::vector<Ref<GameObject>>& out) {
  // With a target of 10 and a batch of 4, successive calls leave 4, 8 and then 10 copies.
  for (int i = 0; i < batch && static_cast<int>(out.size()) < target; ++i) {
    GameObject* copy = Templates::Instantiate(templateName);
    if (!copy) return false;
    copy->SetActive(false);
    // An effect gets its buffers now, while the level starts, not at its first showing.
    if (EffectBurst* burst = copy->GetComponent<EffectBurst>()) burst->Prepare();
    out.emplace_back(copy);
  }
  return true;
}

// Finding a copy does not reserve it: until the caller switches it on, the next search answers the
// same one.
GameObject* FirstIdle(const std::vector<Ref<GameObject>>& copies) {
  for (const Ref<GameObject>& copy : copies)
    if (copy && !copy->activeSelf()) return copy.Get();
  return nullptr;
}

std::vector<GameObject*> Idle(const std::vector<Ref<GameObject>>& copies, int count) {
  std::vector<GameObject*> idle;
  if (count <= 0) return idle;
  for (const Ref<GameObject>& copy : copies) {
    // When fewer than `count` are idle the list is simply shorter; the pool does not grow to meet
    // a request.
    if (static_cast<int>(idle.size()) == count) break;
    if (copy && !copy->activeSelf()) idle.push_back(copy.Get());
  }
  return idle;
}

GameObject* Lend(const std::vector<Ref<GameObject>>& copies, const std::function<void(GameObject*)>& onSuccess) {
  GameObject* copy = FirstIdle(copies);
  if (!copy) return nullptr;
  // The callback runs while the copy is still inactive, so a position set there is in place before
  // OnEnable starts an effect.
  if (onSuccess) onSuccess(copy);
  copy->SetActive(true);
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// StockedPool

void StockedPool::Start() {
  _stocking = true;
  if (copiesPerFrame > 0)
    StartRoutine(StockCo());
  else
    FinishStock();
}

Routine StockedPool::StockCo() {
  while (_stocking) {
    co_await NextFrame();
    // If a request completed the stock during the wait, this call finds the pool full, adds
    // nothing and ends the loop.
    _stocking = MakeCopies(copiesPerFrame);
  }
}

void StockedPool::FinishStock() {
  // The huge batch leaves the pool's own size as the only limit.
  if (_stocking) _stocking = MakeCopies(std::numeric_limits<int>::max());
}

// ---------------------------------------------------------------------------------------------
// SimplePoolSystem

bool SimplePoolSystem::MakeCopies(int batch) {
  // True while copies are still to be made; a missing template gives false, which ends the
  // stocking.
  return MakeCopiesOf(templateName, maxToPrewarm, batch, _spawned) && static_cast<int>(_spawned.size()) < maxToPrewarm;
}

GameObject* SimplePoolSystem::Next() {
  FinishStock();
  return FirstIdle(_spawned);
}

std::vector<GameObject*> SimplePoolSystem::Next(int count) {
  FinishStock();
  return Idle(_spawned, count);
}

GameObject* SimplePoolSystem::Next(const std::function<void(GameObject*)>& onSuccess) {
  FinishStock();
  return Lend(_spawned, onSuccess);
}

// ---------------------------------------------------------------------------------------------
// PoolSystem

void PoolSystem::Start() {
  // Enters every name before stocking begins, so Find can tell a template without copies yet from
  // an unknown one.
  for (const std::string& name : templates) _spawned[name];
  StockedPool::Start();
}

bool PoolSystem::MakeCopies(int batch) {
  bool left = false;
  for (const std::string& name : templates) {
    Stock& stock = _spawned[name];
    // One missing template is not tried again and does not hold up the others.
    if (stock.missing) continue;
    // The batch counts per template: three templates at 2 copies per frame make up to 6 in a
    // frame.
    stock.missing = !MakeCopiesOf(name, maxToPrewarm, batch, stock.copies);
    if (!stock.missing && static_cast<int>(stock.copies.size()) < maxToPrewarm) left = true;
  }
  return left;
}

const std::vector<Ref<GameObject>>* PoolSystem::Find(const std::string& name) {
  auto it = _spawned.find(name);
  if (it == _spawned.end()) {
    Log::Error(Format("PoolSystem has no template named {0}", name));
    return nullptr;
  }
  FinishStock();
  return &it->second.copies;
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
  return it == _spawned.end() ? 0 : static_cast<int>(it->second.copies.size());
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
  // Copies come from the named template, not from templateObject, so without a name there is
  // nothing to spawn.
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
  // Only the spawned copies go; templateObject stays for later use.
  for (GameObject* copy : spawned) Destroy(copy);
  spawned.clear();
}

}  // namespace hc
