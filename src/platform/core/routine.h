#pragma once
// Timed routines on C++20 coroutines. A routine is a function returning Routine that co_awaits
// one of the waits below, or another Routine (which then runs to its end first):
//
//   Routine Blink(Light* light) {
//     for (int i = 0; i < 3; ++i) {
//       light->SetEnabled(false);
//       co_await Wait(0.2f);          // scaled game time
//       light->SetEnabled(true);
//       co_await WaitRealtime(0.2f);  // real time, ignores the time scale
//     }
//   }
//   handle = component->StartRoutine(Blink(light));
//
// Rules: a started routine runs synchronously to its first suspension. Wait(t) resumes on the
// first later frame at which at least t seconds of game time have passed since the wait began
// (WaitRealtime: of real time). NextFrame resumes on the next frame. Until(pred) checks pred once
// a frame, on the frame after it began. A routine belongs to the component that started it: it is
// stopped when that component is destroyed or its object goes inactive, and can be stopped by
// its handle. Routines resume after Update and before LateUpdate, in the order they started.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace hc {

class RoutineScheduler;
struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    // Frames come from a recycling store (see RoutineMemory): games start and stop routines
    // every frame, and a heap block for each would be an allocation per start.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  ~Routine();

  // Awaiting a routine runs it to its end before the awaiting routine goes on.
  bool await_ready() const noexcept { return !_handle || _handle.done(); }
  template <typename P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> awaiting) noexcept {
    return Chain(awaiting.promise().task, awaiting);
  }
  void await_resume() const noexcept {}

  Handle release() { return std::exchange(_handle, {}); }

 private:
  std::coroutine_handle<> Chain(RoutineTask* task, std::coroutine_handle<> awaiting) noexcept;
  Handle _handle;
};

// What a suspended routine is waiting for.
struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, GameTime, RealTime, Predicate, Task };
  Kind kind = Kind::None;
  uint64_t sinceFrame = 0;
  double until = 0;  // the clock value at which a timed wait ends
  std::function<bool()> predicate;
  std::shared_ptr<RoutineTask> other;  // for waiting on another running routine
};

// One running top-level routine with the innermost routine it is currently inside.
struct RoutineTask {
  Routine::Handle root;
  std::coroutine_handle<> leaf;
  Ref<Component> owner;
  GameObject* ownerObject = nullptr;
  RoutineWait wait;
  bool finished = false;
  bool hasOwner = false;
  ~RoutineTask();
};

// A handle on a started routine, for stopping it or asking whether it still runs.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineTask> task) : _task(std::move(task)) {}
  bool IsRunning() const { return _task && !_task->finished; }
  explicit operator bool() const { return IsRunning(); }
  void Stop();
  const std::shared_ptr<RoutineTask>& task() const { return _task; }

 private:
  std::shared_ptr<RoutineTask> _task;
};

// --- waits -----------------------------------------------------------------------------------

struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    h.promise().task->wait = std::move(wait);
  }
  void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter Wait(float seconds);
WaitAwaiter WaitRealtime(float seconds);
WaitAwaiter Until(std::function<bool()> predicate);
WaitAwaiter WaitFor(const RoutineHandle& other);

// Runs routines. The engine owns one; Start routines through Component::StartRoutine or here.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  // Starts a routine owned by a component (or by nobody) and runs it to its first suspension.
  RoutineHandle Start(Routine routine, Component* owner);
  // Resumes every routine whose wait is over (called once per frame by the engine).
  void Resume(uint64_t frame, double gameTime, double realTime);
  void StopAll(GameObject* object);
  void StopAll(Component* owner);
  void StopEverything();
  size_t runningCount() const { return _tasks.size(); }

 private:
  bool Ready(RoutineTask& task, uint64_t frame, double gameTime, double realTime) const;
  void Finish(RoutineTask& task);
  std::vector<std::shared_ptr<RoutineTask>> _tasks;
  bool _resuming = false;
};

// Starts a routine owned by a component; the routine dies with its owner.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(RoutineHandle& handle);

}  // namespace hc
