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
    Append(owner, std::move(e));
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
    Append(owner, std::move(e));
  }
  void RemoveListener(const void* owner, int id) {
    Key key{};
    std::memcpy(key.data(), &id, sizeof id);
    Remove(owner, key, true);
  }

  // Removes every listener of an owner.
  void RemoveAllListeners(const void* owner) { Remove(owner, {}, false); }
  void RemoveAllListeners() {
    for (size_t i = 0; i < _owners.size(); ++i) Drop(i);
    if (_depth == 0) Prune();
  }

  void Invoke(Args... args) {
    ++_depth;
    const size_t count = _owners.size();  // listeners added while raising wait for the next raise
    for (size_t i = 0; i < count; ++i) {
      if (_owners[i] == Gone()) continue;
      // Entries live on the heap, so a listener that adds listeners cannot move this one.
      Entry& e = *_entries[i];
      if (e.token && !e.token->alive) {
        Drop(i);
        continue;
      }
      e.call(args...);
    }
    --_depth;
    if (_depth == 0 && _removed > 0) Prune();
  }
  void operator()(Args... args) { Invoke(args...); }

  int listenerCount() const { return static_cast<int>(_owners.size() - _removed); }

 private:
  using Key = std::array<unsigned char, 16>;
  struct Entry {
    Key key{};
    Handler call;
    std::shared_ptr<const LifeToken> token;
  };
  // A removed listener's owner reads as this, which no caller's owner can be.
  static const void* Gone() {
    static const char gone = 0;
    return &gone;
  }

  template <typename M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
    Key key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  void Append(const void* owner, std::unique_ptr<Entry> entry) {
    _owners.push_back(owner);
    _entries.push_back(std::move(entry));
  }

  void Remove(const void* owner, const Key& key, bool matchKey) {
    // The owners lie in a list of their own: a crowd's members each listen, and the one that
    // leaves is found in a few cache lines, without a visit to every other listener's entry.
    // Dropping marks an entry and never resizes the list, so its ends are read once.
    const void* const* owners = _owners.data();
    const size_t count = _owners.size();
    for (size_t i = 0; i < count; ++i)
      if (owners[i] == owner && (!matchKey || _entries[i]->key == key)) Drop(i);
    // Removed listeners are swept out in one go once they are half the list: members leave one
    // by one, and closing the gap after each would move the whole list every time.
    if (_depth == 0 && 2 * _removed > _owners.size()) Prune();
  }

  void Drop(size_t i) {
    if (_owners[i] == Gone()) return;
    _owners[i] = Gone();
    ++_removed;
    // What the handler holds goes now rather than at the next sweep, unless a raise is under way
    // (the handler may be the one running).
    if (_depth == 0) *_entries[i] = Entry{};
  }

  void Prune() {
    size_t kept = 0;
    for (size_t i = 0; i < _owners.size(); ++i) {
      if (_owners[i] == Gone()) continue;
      _owners[kept] = _owners[i];
      _entries[kept] = std::move(_entries[i]);
      ++kept;
    }
    _owners.resize(kept);
    _entries.resize(kept);
    _removed = 0;
  }

  std::vector<const void*> _owners;  // one per listener, Gone() once removed
  std::vector<std::unique_ptr<Entry>> _entries;
  size_t _removed = 0;  // slots marked removed and not yet swept
  int _depth = 0;
};

}  // namespace hc
