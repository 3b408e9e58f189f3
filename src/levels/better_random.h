#pragma once
// The random bag: BetterRandom<T> draws the least-drawn values first, so a run of plain draws
// visits every value once, in random order, before any value comes up again, and never runs dry.
// BetterIntRandom is the bag over int32 values. ListUtils shuffles a list in place.
//
// Every draw comes from the global source (platform/core/random.h), so a seeded run repeats exactly.
// Values compare with the type's own ==: integers and CellCoord by value, entity records held as
// pointers (LevelEntity*) by identity.

#include <concepts>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace hc {

template <typename T>
class BetterRandom {
 public:
  // the values, in order (duplicates allowed), and the draw count of the value at the same index
  std::vector<T> values;
  std::vector<int32_t> counts;

  BetterRandom() = default;
  // Copies the elements: later changes to the caller's list and to the bag stay apart.
  explicit BetterRandom(std::span<const T> objects)
      : values(objects.begin(), objects.end()), counts(values.size(), 0) {}
  explicit BetterRandom(const std::vector<T>& objects) : BetterRandom(std::span<const T>(objects)) {}

  // drawing

  // A uniformly random value among those drawn least often; the type's default when empty.
  T Next() {
    if (values.empty()) return T{};
    int32_t least = counts[0];
    for (int32_t c : counts)
      if (c < least) least = c;
    int atLeast = 0;
    for (int32_t c : counts)
      if (c == least) ++atLeast;
    // The k-th index at the minimum, in index order: the same pick as collecting them in a list.
    int k = Random::Range(0, atLeast);
    for (size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] != least) continue;
      if (k-- == 0) {
        ++counts[i];
        return values[i];
      }
    }
    return T{};  // not reached
  }

  // A uniformly random value among those passing func, ignoring counts; the first index holding
  // an equal value is counted. The type's default, with no count changed, when none passes.
  template <typename F>
  requires std::predicate<F&, const T&> T Next(F&& func) {
    _passing.clear();
    for (size_t i = 0; i < values.size(); ++i)
      if (func(values[i])) _passing.push_back(i);
    if (_passing.empty()) return T{};
    T picked = values[_passing[static_cast<size_t>(Random::Range(0, static_cast<int>(_passing.size())))]];
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == picked) {
        ++counts[i];
        break;
      }
    }
    return picked;
  }

  // A plain draw, redrawn at most 101 more times while the value is in aa; the last one drawn.
  T NextExcept(std::span<const T> aa) {
    T v = Next();
    for (int redraw = 0; redraw < kRedraws && Contains(aa, v); ++redraw) v = Next();
    return v;
  }

  // A plain draw, redrawn at most 101 more times while the value is not in aa; the last one drawn.
  T NextOnly(std::span<const T> aa) {
    T v = Next();
    for (int redraw = 0; redraw < kRedraws && !Contains(aa, v); ++redraw) v = Next();
    return v;
  }

  // count values; without allowRepeat each place is redrawn (at most 101 more times) while the
  // value is already in the result.
  std::vector<T> Next(int count, bool allowRepeat) {
    std::vector<T> result;
    for (int i = 0; i < count; ++i) {
      T v = Next();
      if (!allowRepeat)
        for (int redraw = 0; redraw < kRedraws && Contains(result, v); ++redraw) v = Next();
      result.push_back(std::move(v));
    }
    return result;
  }

  // count values (at least one), each further place redrawn (at most 101 more times) while it
  // equals the value just before it.
  std::vector<T> NextCheckLast(int count) {
    std::vector<T> result;
    result.push_back(Next());
    for (int i = 1; i < count; ++i) {
      T v = Next();
      for (int redraw = 0; redraw < kRedraws && v == result.back(); ++redraw) v = Next();
      result.push_back(std::move(v));
    }
    return result;
  }

  // inspection

  int Count() const { return static_cast<int>(values.size()); }
  // The value at index i; outside the bag an error is logged and the type's default returned.
  const T& Get(int i) const {
    if (i < 0 || i >= Count()) {
      static const T kNone{};
      Log::Error(Format("BetterRandom.Get: index {0} outside a bag of {1}", i, Count()));
      return kNone;
    }
    return values[static_cast<size_t>(i)];
  }

  // editing; a value always leaves together with its count

  // For each index whose value is a key of the dictionary, sets its count to the dictionary's number.
  template <typename Map>
  void SetCounts(const Map& value) {
    for (size_t i = 0; i < values.size(); ++i) {
      auto it = value.find(values[i]);
      if (it != value.end()) counts[i] = static_cast<int32_t>(it->second);
    }
  }

  // For each element, in order, removes the first equal value and its count, when present.
  void Exclude(std::span<const T> list) {
    for (const T& v : list) Exclude(v);
  }
  void Exclude(const T& value) {
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] == value) {
        RemoveAt(i);
        return;
      }
    }
  }

  // Excludes the value of a uniformly random index (its first equal occurrence goes).
  void ExcludeRandom() {
    if (values.empty()) return;
    T v = values[static_cast<size_t>(Random::Range(0, Count()))];
    Exclude(v);
  }

  // Removes uniformly random values until no more than maxItemsCount remain.
  void Trim(int maxItemsCount) {
    while (!values.empty() && Count() > maxItemsCount) RemoveAt(static_cast<size_t>(Random::Range(0, Count())));
  }

  // Merges equal values, in order of first appearance, summing their counts.
  void RemoveDuplicates() {
    std::vector<T> mergedValues;
    std::vector<int32_t> mergedCounts;
    for (size_t i = 0; i < values.size(); ++i) {
      size_t j = 0;
      while (j < mergedValues.size() && !(mergedValues[j] == values[i])) ++j;
      if (j == mergedValues.size()) {
        mergedValues.push_back(values[i]);
        mergedCounts.push_back(counts[i]);
      } else {
        mergedCounts[j] += counts[i];
      }
    }
    values = std::move(mergedValues);
    counts = std::move(mergedCounts);
  }

  void AddValue(T value) {
    values.push_back(std::move(value));
    counts.push_back(0);
  }

  // callback(value) or callback(value, index), once for each value in order
  template <typename F>
  void ForEach(F&& callback) const {
    for (size_t i = 0; i < values.size(); ++i) {
      if constexpr (std::invocable<F&, const T&, int>)
        callback(values[i], static_cast<int>(i));
      else
        callback(values[i]);
    }
  }

 private:
  // redraws after the first draw in NextExcept, NextOnly and the no-repeat draws
  static constexpr int kRedraws = 101;

  static bool Contains(std::span<const T> list, const T& v) {
    for (const T& e : list)
      if (e == v) return true;
    return false;
  }
  void RemoveAt(size_t i) {
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
    counts.erase(counts.begin() + static_cast<std::ptrdiff_t>(i));
  }

  std::vector<size_t> _passing;  // scratch of Next(func), kept to spare an allocation per draw
};

// The bag over int32 values.
class BetterIntRandom : public BetterRandom<int32_t> {
 public:
  BetterIntRandom() = default;
  explicit BetterIntRandom(const std::vector<int32_t>& objects) : BetterRandom<int32_t>(objects) {}
  // min, min + 1, ..., max - 1; empty when min >= max
  BetterIntRandom(int32_t min, int32_t max) {
    for (int32_t v = min; v < max; ++v) AddValue(v);
  }
};

class ListUtils {
 public:
  // Fisher-Yates from the end, in place: while n > 1, k uniform in [0, n), n - 1, swap k and n.
  template <typename List>
  static void Shuffle(List& list) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = Random::Range(0, n);
      --n;
      using std::swap;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }
};

}  // namespace hc
