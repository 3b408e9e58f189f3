#pragma once
// Fixed stocks of copies of template objects, and a list builder.
//
// The pools make their copies when they start, all at once or a batch a frame, and never grow.
// A copy is idle exactly while its own active flag is off: a borrower returns it by deactivating
// it. Crowd members and the short effects of a level are lent from here, so nothing is
// instantiated in the middle of a fight. A pool still making copies makes the rest before it
// lends anything, so a borrower always finds the whole stock.
//
// Templates are named builders of the Templates registry (platform/core/engine.h).

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hc {

// What both pools share: the stock is made from Start on, all at once or a batch a frame.
class StockedPool : public Component {
 public:
  // Copies made per frame (of each template), from the frame after Start; 0 makes them all in
  // Start.
  int32_t copiesPerFrame = 0;

  void Start() override;

 protected:
  // Makes up to `batch` more copies of each template; false once there is nothing left to make.
  virtual bool MakeCopies(int batch) = 0;
  // Makes every copy still to make.
  void FinishStock();

 private:
  Routine StockCo();
  bool _stocking = false;
};

// Copies of one template, lent in the order they were made.
class SimplePoolSystem : public StockedPool {
 public:
  std::string templateName;   // the template to copy
  int32_t maxToPrewarm = 10;  // copies made in all

  // The first idle copy, or null when every copy is lent. It is not activated.
  GameObject* Next();
  // Up to `count` idle copies in list order, none activated; empty for count <= 0.
  std::vector<GameObject*> Next(int count);
  // The first idle copy: `onSuccess` sees it while it is still inactive (to place it before it
  // shows), then it is activated and returned. Null, and no call, when every copy is lent.
  GameObject* Next(const std::function<void(GameObject*)>& onSuccess);

  // The copies made so far, in the order they were made.
  const std::vector<Ref<GameObject>>& spawned() const { return _spawned; }

 protected:
  bool MakeCopies(int batch) override;

 private:
  std::vector<Ref<GameObject>> _spawned;
};

// Copies of several templates, addressed by template name.
class PoolSystem : public StockedPool {
 public:
  std::vector<std::string> templates;  // a name given twice has one stock
  int32_t maxToPrewarm = 10;           // copies made per template

  void Start() override;

  // As SimplePoolSystem's, within the copies of the named template. An unknown name is a caller
  // error: it is logged and yields nothing.
  GameObject* Next(const std::string& name);
  std::vector<GameObject*> Next(const std::string& name, int count);
  GameObject* Next(const std::string& name, const std::function<void(GameObject*)>& onSuccess);

  int CountOf(const std::string& name) const;

 private:
  struct Stock {
    std::vector<Ref<GameObject>> copies;
    bool missing = false;  // the template is not registered
  };
  const std::vector<Ref<GameObject>>* Find(const std::string& name);

 protected:
  bool MakeCopies(int batch) override;

 private:
  std::unordered_map<std::string, Stock> _spawned;
};

// Builds a list of copies of one template as its own children, and clears it again. The template
// itself lives hidden under the spawner: it is made from `templateName`
// (unless a scene builder set `templateObject`) when first needed, and deactivated every time the spawner is enabled.
class Spawner : public Component {
 public:
  std::string templateName;
  GameObject* templateObject = nullptr;

  void OnEnable() override;

  // One copy under the spawner, active or not as asked.
  GameObject* Spawn(bool activate);
  // One copy; `onSpawn` sees its component T before it is activated.
  template <typename T>
  T* Spawn(const std::function<void(T*)>& onSpawn = {});
  // Clears, then makes `count` copies, calling onSpawn(component, index) before activating each.
  template <typename T>
  void Init(int count, const std::function<void(T*, int)>& onSpawn = {});
  // Clears, then one copy per item, calling onSpawn(component, item) before activating each.
  template <typename T, typename M>
  void Init(const std::vector<M>& items, const std::function<void(T*, const M&)>& onSpawn);
  // As above with the running index as well.
  template <typename T, typename M>
  void Init(const std::vector<M>& items, const std::function<void(T*, const M&, int)>& onSpawn);
  template <typename T>
  void ForEach(const std::function<void(T*, int)>& onItem) const;
  // The component of copy `index`; throws std::out_of_range outside the list (a caller error).
  template <typename T>
  T* Get(int index) const {
    return spawned.at(static_cast<size_t>(index))->GetComponent<T>();
  }

  int Count() const { return static_cast<int>(spawned.size()); }
  // Destroys every copy and empties the list.
  void Clear();

  std::vector<GameObject*> spawned;

 private:
  void EnsureTemplate();
  GameObject* MakeCopy();
};

template <typename T>
T* Spawner::Spawn(const std::function<void(T*)>& onSpawn) {
  GameObject* copy = MakeCopy();
  if (!copy) return nullptr;
  T* component = copy->GetComponent<T>();
  if (onSpawn) onSpawn(component);
  copy->SetActive(true);
  return component;
}

template <typename T>
void Spawner::Init(int count, const std::function<void(T*, int)>& onSpawn) {
  Clear();
  for (int i = 0; i < count; ++i) {
    GameObject* copy = MakeCopy();
    if (!copy) return;
    if (onSpawn) onSpawn(copy->GetComponent<T>(), i);
    copy->SetActive(true);
  }
}

template <typename T, typename M>
void Spawner::Init(const std::vector<M>& items, const std::function<void(T*, const M&)>& onSpawn) {
  Init<T, M>(items, std::function<void(T*, const M&, int)>([&](T* component, const M& item, int) {
               if (onSpawn) onSpawn(component, item);
             }));
}

template <typename T, typename M>
void Spawner::Init(const std::vector<M>& items, const std::function<void(T*, const M&, int)>& onSpawn) {
  Clear();
  int index = 0;
  for (const M& item : items) {
    GameObject* copy = MakeCopy();
    if (!copy) return;
    if (onSpawn) onSpawn(copy->GetComponent<T>(), item, index);
    copy->SetActive(true);
    ++index;
  }
}

template <typename T>
void Spawner::ForEach(const std::function<void(T*, int)>& onItem) const {
  if (!onItem) return;
  for (size_t i = 0; i < spawned.size(); ++i) onItem(spawned[i]->GetComponent<T>(), static_cast<int>(i));
}

}  // namespace hc
