#include "platform/core/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace hc {

// --- memory ----------------------------------------------------------------------------------

namespace {

// A recycling store for routine frames and tasks, in size classes of kGrain bytes: a freed
// block waits on its class's list for the next routine of that size, so once a scene has run
// its routines for a while, starting one takes no heap allocation (a fight restarts the
// outcome check on every hit). Larger blocks go straight to the heap. The lists live as long as
// their thread; sanitizer builds use the heap directly, so every frame's lifetime stays checked.
class RoutineMemory {
 public:
  static void* Take(std::size_t size) {
#ifndef __SANITIZE_ADDRESS__
    if (const std::size_t c = ClassOf(size); c < kClasses) {
      FreeBlock*& head = Lists().heads[c];
      if (FreeBlock* block = head) {
        head = block->next;
        return block;
      }
      return ::operator new(c* kGrain + kGrain);
    }
#endif
    return ::operator new(size);
  }

  static void Give(void* p, [[maybe_unused]] std::size_t size) noexcept {
    if (!p) return;
#ifndef __SANITIZE_ADDRESS__
    if (const std::size_t c = ClassOf(size); c < kClasses) {
      FreeBlock*& head = Lists().heads[c];
      head = new (p) FreeBlock{head};
      return;
    }
#endif
    ::operator delete(p);
  }

 private:
  static constexpr std::size_t kGrain = 64;    // bytes per size class
  static constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB are kept

  struct FreeBlock {
    FreeBlock* next;
  };
  struct FreeLists {
    FreeBlock* heads[kClasses] = {};
  };

  static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
  // Never destroyed: a routine may end after the thread's other statics are gone.
  static FreeLists& Lists() {
    thread_local FreeLists* lists = new FreeLists;
    return *lists;
  }
};

// Hands RoutineTask blocks (with their shared count) out of RoutineMemory.
template <typename T>
struct RoutineAllocator {
  using value_type = T;
  RoutineAllocator() = default;
  template <typename U>
  RoutineAllocator(const RoutineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(RoutineMemory::Take(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { RoutineMemory::Give(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const RoutineAllocator<U>&) const {
    return true;
  }
};

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return RoutineMemory::Take(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  RoutineMemory::Give(frame, size);
}

// --- Routine ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = std::exchange(other._handle, {});
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("A routine threw an exception; routines must not throw");
  std::terminate();
}

std::coroutine_handle<> Routine::Chain(RoutineTask* task, std::coroutine_handle<> awaiting) noexcept {
  auto& promise = _handle.promise();
  promise.task = task;
  promise.continuation = awaiting;
  task->leaf = _handle;
  return _handle;  // run the awaited routine now, on this stack
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& promise = h.promise();
  if (promise.continuation) {
    promise.task->leaf = promise.continuation;
    return promise.continuation;
  }
  if (promise.task) promise.task->finished = true;
  return std::noop_coroutine();
}

RoutineTask::~RoutineTask() {
  if (root) root.destroy();
}

void RoutineHandle::Stop() {
  if (!IsRunning()) return;
  _task->finished = true;
  _task->wait = {};
}

// --- waits -----------------------------------------------------------------------------------

WaitAwaiter NextFrame() {
  RoutineWait w;
  w.kind = RoutineWait::Kind::NextFrame;
  w.sinceFrame = Time::frameCount();
  return {std::move(w)};
}

WaitAwaiter Wait(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::GameTime;
  w.sinceFrame = Time::frameCount();
  w.until = Time::timeAsDouble() + seconds;
  return {std::move(w)};
}

WaitAwaiter WaitRealtime(float seconds) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::RealTime;
  w.sinceFrame = Time::frameCount();
  w.until = Time::realtimeAsDouble() + seconds;
  return {std::move(w)};
}

WaitAwaiter Until(std::function<bool()> predicate) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Predicate;
  w.sinceFrame = Time::frameCount();
  w.predicate = std::move(predicate);
  return {std::move(w)};
}

WaitAwaiter WaitFor(const RoutineHandle& other) {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Task;
  w.sinceFrame = Time::frameCount();
  w.other = other.task();
  return {std::move(w)};
}

// --- scheduler -------------------------------------------------------------------------------

// Room for the routines of a busy scene, so starting one in the middle of play does not grow
// the list.
RoutineScheduler::RoutineScheduler() { _tasks.reserve(64); }

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  Routine::Handle handle = routine.release();
  if (!handle) return {};
  auto task = std::allocate_shared<RoutineTask>(RoutineAllocator<RoutineTask>());
  task->root = handle;
  task->leaf = handle;
  task->hasOwner = owner != nullptr;
  task->owner = owner;
  task->ownerObject = owner ? owner->gameObject() : nullptr;
  handle.promise().task = task.get();
  _tasks.push_back(task);
  // Run to the first suspension at once, like any other call.
  handle.resume();
  if (task->finished) Finish(*task);
  return RoutineHandle(task);
}

bool RoutineScheduler::Ready(RoutineTask& task, uint64_t frame, double gameTime, double realTime) const {
  constexpr double kEpsilon = 1e-7;
  const RoutineWait& w = task.wait;
  if (frame <= w.sinceFrame) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame:
      return true;
    case RoutineWait::Kind::GameTime:
      return gameTime + kEpsilon >= w.until;
    case RoutineWait::Kind::RealTime:
      return realTime + kEpsilon >= w.until;
    case RoutineWait::Kind::Predicate:
      return !w.predicate || w.predicate();
    case RoutineWait::Kind::Task:
      return !w.other || w.other->finished;
  }
  return true;
}

void RoutineScheduler::Finish(RoutineTask& task) {
  task.finished = true;
  task.wait = {};
  // The frames are destroyed when the task is dropped from the list (never while running).
}

void RoutineScheduler::Resume(uint64_t frame, double gameTime, double realTime) {
  _resuming = true;
  const size_t count = _tasks.size();  // routines started while resuming wait for the next frame
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *_tasks[i];
    if (task.finished) continue;
    if (task.hasOwner) {
      Component* owner = task.owner.Get();
      if (!owner || !owner->gameObject()->activeInHierarchy()) {
        Finish(task);
        continue;
      }
    }
    if (!Ready(task, frame, gameTime, realTime)) continue;
    task.wait = {};
    task.leaf.resume();
    if (task.finished) Finish(task);
  }
  _resuming = false;
  std::erase_if(_tasks, [](const std::shared_ptr<RoutineTask>& t) {
    if (!t->finished) return false;
    // Destroy the coroutine frames now, outside any resume.
    if (t->root) {
      t->root.destroy();
      t->root = {};
    }
    return true;
  });
}

void RoutineScheduler::StopAll(GameObject* object) {
  for (auto& task : _tasks)
    if (task->hasOwner && task->ownerObject == object) Finish(*task);
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& task : _tasks)
    if (task->hasOwner && task->owner.Get() == owner) Finish(*task);
}

void RoutineScheduler::StopEverything() {
  for (auto& task : _tasks) Finish(*task);
  if (_resuming) return;
  for (auto& task : _tasks)
    if (task->root) {
      task->root.destroy();
      task->root = {};
    }
  _tasks.clear();
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  return Engine::Current().routines().Start(std::move(routine), owner);
}

void StopRoutine(RoutineHandle& handle) { handle.Stop(); }

RoutineHandle Component::StartRoutine(Routine routine) {
  return Engine::Current().routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllRoutines() { Engine::Current().routines().StopAll(this); }

}  // namespace hc
