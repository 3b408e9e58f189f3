#pragma once
// The base of every singleton service. The class-wide slot holds the registered instance: the
// most recently created object of the type takes it, and destroying any object of the type empties
// it. Instance finds the service in the loaded scene or makes it from the stored template named
// after the type. Each service declares `static constexpr const char* TYPE_NAME`.
//
// Scene data that sets dontDestroyOnLoad builds the object inactive, sets the field, then
// activates it, so the flag is seen at registration.

#include <string>

#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/log.h"

namespace hc {

template <typename T>
class SingletonComponent : public Component {
 public:
  bool dontDestroyOnLoad = false;

  // The registered instance, found or created on demand; null only when it cannot be made.
  static T* Instance() {
    if (T* live = _instance.Get()) return live;
    if (!Engine::Exists()) return nullptr;
    _instance = Engine::Current().world().FindObjectOfType<T>();
    if (!_instance && Templates::Has(T::TYPE_NAME)) {
      GameObject* made = Templates::Instantiate(T::TYPE_NAME);
      if (made) {
        made->SetName(T::TYPE_NAME);
        if (T* component = made->GetComponent<T>()) _instance = component;
      }
    }
    return _instance.Get();
  }

  static bool HasInstance() { return static_cast<bool>(_instance); }
  static bool Spawned() { return HasInstance(); }

  // Makes sure the service exists now rather than at first use.
  static void WarmUp() {
    if (!Instance()) Log::Error(Format("COuldn't find instance {0}", T::TYPE_NAME));
  }

  void OnBeforeAwake() override {
    _instance = static_cast<T*>(this);
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
  }

  void OnAfterDestroy() override { _instance.Reset(); }

 private:
  static inline Ref<T> _instance;
};

}  // namespace hc
