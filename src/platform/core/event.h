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

#include "platform/core/object.h"

namespace hc {

template <typename... Args>
class Event {
public:
  using Handler = std::function<void(Args...)>;

  // A member function of an owner object.
  template <typename C>
  void AddListener(C* owner, void (C::*method)(Args...)) {
    auto e = std::make_unique<Entry>();
    e->key = KeyOf(method);
    e->call = [owner, method](Args... args) { (owner->*method)(args...); };
    if constexpr (std::is_base_of_v<Component, C>) e->token = owner->lifeToken();
    _entries.push_back({owner, false, std::move(e)});
  }

  template <typename C>
  void RemoveListener(C* owner, void (C::*method)(Args...)) {
    Remove(owner, KeyOf(method), true);
  }

  // A free handler bound to an owner (any pointer); removed by owner and id.
  void AddListener(const void* owner, int id, Handler handler) {
    auto e = std::make_unique<Entry>();
    std::memcpy(e->key.data(), &id, sizeof id);
    e->call = std::move(handler);
    _entries.push_back({owner, false, std::move(e)});
  }
  void RemoveListener(const void* owner, int id) {
    Key key{};
    std::memcpy(key.data(), &id, sizeof id);
    Remove(owner, key, true);
  }

  // Removes every listener of an owner.
  void RemoveAllListeners(const void* owner) { Remove(owner, {}, false); }
  void RemoveAllListeners() {
    for (Slot& slot : _entries) Drop(slot);
    if (_depth == 0) Prune();
  }

  void Invoke(Args... args) {
    ++_depth;
    const size_t count = _entries.size();  // listeners added while raising wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      if (_entries[i].removed) continue;
      // Entries live on the heap, so a listener that adds listeners cannot move this one.
      Entry& e = *_entries[i].entry;
      if (e.token && !e.token->alive) {
        Drop(_entries[i]);
        continue;
      }
      e.call(args...);
    }
    --_depth;
    if (_depth == 0 && _removed > 0) Prune();
  }
  void operator()(Args... args) { Invoke(args...); }

  int listenerCount() const { return static_cast<int>(_entries.size() - _removed); }

private:
  using Key = std::array<unsigned char, 16>;
  struct Entry {
    Key key{};
    Handler call;
    std::shared_ptr<const LifeToken> token;
  };
  // The owner and the mark sit in the list itself: a crowd's members each listen, and one that
  // leaves is found without a visit to every other listener's entry.
  struct Slot {
    const void* owner = nullptr;
    bool removed = false;
    std::unique_ptr<Entry> entry;
  };

  template <typename M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  void Remove(const void* owner, const Key& key, bool matchKey) {
    for (Slot& slot : _entries)
      if (!slot.removed && slot.owner == owner && (!matchKey || slot.entry->key == key)) Drop(slot);
    // Removed listeners are swept out in one go once they are half the list: members leave one
    // by one, and closing the gap after each would move the whole list every time.
    if (_depth == 0 && 2 * _removed > _entries.size()) Prune();
  }

  void Drop(Slot& slot) {
    if (slot.removed) return;
    slot.removed = true;
    ++_removed;
    // What the handler holds goes now rather than at the next sweep, unless a raise is under way
    // (the handler may be the one running).
    if (_depth == 0) *slot.entry = Entry{};
  }

  void Prune() {
    std::erase_if(_entries, [](const Slot& slot) { return slot.removed; });
    _removed = 0;
  }

  std::vector<Slot> _entries;
  size_t _removed = 0;  // slots marked removed and not yet swept
  int _depth = 0;
};

}  // namespace hc
