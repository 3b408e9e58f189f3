#pragma once
// A bounded single-producer single-consumer queue. One thread pushes, one other thread pops;
// neither ever waits for the other, so the audio callback can drain it without a lock. The
// storage is fixed at construction: pushing and popping never allocate.

#include <atomic>
#include <cstddef>
#include <memory>

namespace hc {

template <typename T>
class SpscQueue {
 public:
  // capacity is rounded up to a power of two.
  explicit SpscQueue(size_t capacity) : _mask(RoundUp(capacity) - 1), _slots(new T[_mask + 1]) {}

  size_t capacity() const { return _mask + 1; }

  // Producer side: false when the queue is full (nothing is written then).
  bool TryPush(const T& value) {
    const size_t tail = _tail.load(std::memory_order_relaxed);
    if (tail - _head.load(std::memory_order_acquire) > _mask) return false;
    _slots[tail & _mask] = value;
    _tail.store(tail + 1, std::memory_order_release);
    return true;
  }

  // Consumer side: false when the queue is empty.
  bool TryPop(T& value) {
    const size_t head = _head.load(std::memory_order_relaxed);
    if (head == _tail.load(std::memory_order_acquire)) return false;
    value = _slots[head & _mask];
    _head.store(head + 1, std::memory_order_release);
    return true;
  }

  // Either side; exact only when the other side is idle.
  size_t size() const { return _tail.load(std::memory_order_acquire) - _head.load(std::memory_order_acquire); }

 private:
  static size_t RoundUp(size_t n) {
    size_t p = 1;
    while (p < n) p <<= 1;
    return p;
  }

  const size_t _mask;
  std::unique_ptr<T[]> _slots;
  // Producer and consumer indices on their own cache lines, so the two threads don't share one.
  alignas(64) std::atomic<size_t> _head{0};
  alignas(64) std::atomic<size_t> _tail{0};
};

}  // namespace hc
