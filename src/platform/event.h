#pragma once
// Event<Args...>: an ordered list of (owner, handler) listeners, raised synchronously.
// Adding the same owner and handler twice makes it run twice; removing removes every match.
// A listener whose owner component has been destroyed is skipped (and dropped), so a raise
// never reaches a dead object. Raising does not allocate.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/object.h"

namespace hc {

template <typename... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;

  // A member function of an owner object.
  template <typename C>
  void AddListener(C* owner, void (C::*method)(Args...)) {
    auto e = std::make_unique<Entry>();
    e->owner = owner;
    e->key = KeyOf(method);
    e->call = [owner, method](Args... args) { (owner->*method)(args...); };
    if constexpr (std::is_base_of_v<Component, C>) e->token = owner->lifeToken();
    _entries.push_back(std::move(e));
  }

  template <typename C>
  void RemoveListener(C* owner, void (C::*method)(Args...)) {
    Remove(owner, KeyOf(method), true);
  }

  // A free handler bound to an owner (any pointer); removed by owner and id.
  void AddListener(const void* owner, int id, Handler handler) {
    auto e = std::make_unique<Entry>();
    e->owner = owner;
    std::memcpy(e->key.data(), &id, sizeof id);
    e->call = std::move(handler);
    _entries.push_back(std::move(e));
  }
  void RemoveListener(const void* owner, int id) {
    Key key{};
    std::memcpy(key.data(), &id, sizeof id);
    Remove(owner, key, true);
  }

  // Removes every listener of an owner.
  void RemoveAllListeners(const void* owner) { Remove(owner, {}, false); }
  void RemoveAllListeners() {
    for (auto& e : _entries) e->removed = true;
    _dirty = true;
    if (_depth == 0) Prune();
  }

  void Invoke(Args... args) {
    ++_depth;
    const size_t count = _entries.size();  // listeners added while raising wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      // Entries live on the heap, so a listener that adds listeners cannot move this one.
      Entry& e = *_entries[i];
      if (e.removed) continue;
      if (e.token && !e.token->alive) {
        e.removed = true;
        _dirty = true;
        continue;
      }
      e.call(args...);
    }
    --_depth;
    if (_depth == 0 && _dirty) Prune();
  }
  void operator()(Args... args) { Invoke(args...); }

  int listenerCount() const {
    int n = 0;
    for (const auto& e : _entries)
      if (!e->removed) ++n;
    return n;
  }

private:
  using Key = std::array<unsigned char, 16>;
  struct Entry {
    const void* owner = nullptr;
    Key key{};
    Handler call;
    std::shared_ptr<const LifeToken> token;
    bool removed = false;
  };

  template <typename M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  void Remove(const void* owner, const Key& key, bool matchKey) {
    for (auto& e : _entries)
      if (!e->removed && e->owner == owner && (!matchKey || e->key == key)) {
        e->removed = true;
        _dirty = true;
      }
    if (_depth == 0) Prune();
  }

  void Prune() {
    std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    _dirty = false;
  }

  std::vector<std::unique_ptr<Entry>> _entries;
  int _depth = 0;
  bool _dirty = false;
};

}  // namespace hc
