/*
 * Runs coroutines cooperatively, a step at a time. Start runs a routine up to its first
 * suspension, and each Resume call then continues the tasks whose wait is over. When routines
 * await one another, the task's leaf marks the innermost one: Chain moves it inwards and
 * FinalAwaiter moves it back out. Stopping only marks a task finished; during a Resume pass the
 * coroutine frames stay alive until the sweep at its end, so a routine may stop itself.
 */
#include "platform/routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "platform/engine.h"
#include "platform/log.h"

namespace hc {

// --- Routine ---------------------------------------------------------------------------------

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // This object owns its frame, so the old one is destroyed before the other's is taken over and
    // the source left empty.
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

// Makes the awaited routine the task's leaf and remembers who waits for it. If A awaits B, the
// scheduler resumes B directly from then on, and A only continues when B ends.
std::coroutine_handle<> Routine::Chain(RoutineTask* task, std::coroutine_handle<> awaiting) noexcept {
  auto& promise = _handle.promise();
  promise.task = task;
  promise.continuation = awaiting;
  task->leaf = _handle;
  return _handle;  // run the awaited routine now, on this stack
}

// Runs when a routine reaches its end. An awaited one hands control straight back to its awaiter,
// which becomes the leaf again; the outermost one has no continuation, so it marks the task
// finished and returns to whoever resumed it.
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

// Doesn't destroy the coroutine, since the caller may be running inside it; such a routine goes on
// until its next suspension. Clearing the wait lets go of its predicate and of any task it waited
// for.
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
  // The end is an absolute time fixed when Wait is called. Even Wait(0) lasts until the next
  // frame, because Ready first compares sinceFrame.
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
  // The predicate is first tested in the next frame, not at the call.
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

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
  // Ownership of the frame passes from the Routine to the task, so only one of them destroys it.
  Routine::Handle handle = routine.release();
  if (!handle) return {};
  auto task = std::make_shared<RoutineTask>();
  task->root = handle;
  task->leaf = handle;
  task->hasOwner = owner != nullptr;
  task->owner = owner;
  task->ownerObject = owner ? owner->gameObject() : nullptr;
  // Must be set before the first resume, as FinalAwaiter reports the end through this pointer.
  handle.promise().task = task.get();
  // Listed before it runs, because its first step may start further routines and grow _tasks; the
  // local shared pointer stays valid through that.
  _tasks.push_back(task);
  // Run to the first suspension at once, like any other call.
  handle.resume();
  if (task->finished) Finish(*task);
  return RoutineHandle(task);
}

bool RoutineScheduler::Ready(RoutineTask& task, uint64_t frame, double gameTime, double realTime) const {
  // Tolerates rounding in the summed clocks: a wait until 2.0 is over at 1.99999995.
  constexpr double kEpsilon = 1e-7;
  const RoutineWait& w = task.wait;
  // No wait ends in the frame it began, so a routine looping over waits can't spin within one
  // pass.
  if (frame <= w.sinceFrame) return false;
  switch (w.kind) {
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::NextFrame: return true;
    case RoutineWait::Kind::GameTime: return gameTime + kEpsilon >= w.until;
    case RoutineWait::Kind::RealTime: return realTime + kEpsilon >= w.until;
    case RoutineWait::Kind::Predicate: return !w.predicate || w.predicate();
    case RoutineWait::Kind::Task: return !w.other || w.other->finished;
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
  // Walks by index because a resumed routine may append to _tasks and move its storage. The
  // reference below stays good, as it names the task itself and not the vector's element.
  for (size_t i = 0; i < count; ++i) {
    RoutineTask& task = *_tasks[i];
    if (task.finished) continue;
    // hasOwner tells a task that never had an owner from one whose owner is gone. A deactivated
    // object ends its routines for good; they don't pick up again on reactivation.
    if (task.hasOwner) {
      Component* owner = task.owner.Get();
      if (!owner || !owner->gameObject()->activeInHierarchy()) {
        Finish(task);
        continue;
      }
    }
    if (!Ready(task, frame, gameTime, realTime)) continue;
    // Cleared before resuming, since the routine sets its next wait while it runs and clearing
    // afterwards would lose it.
    task.wait = {};
    task.leaf.resume();
    // A routine that stopped itself may have begun another wait before suspending; this clears it.
    if (task.finished) Finish(task);
  }
  _resuming = false;
  std::erase_if(_tasks, [](const std::shared_ptr<RoutineTask>& t) {
    if (!t->finished) return false;
    // Destroy the coroutine frames now, outside any resume.
    if (t->root) {
      t->root.destroy();
      // Emptied so that the RoutineTask destructor, perhaps run later through a remaining handle,
      // doesn't destroy the frame again.
      t->root = {};
    }
    return true;
  });
}

void RoutineScheduler::StopAll(GameObject* object) {
  // The hasOwner test keeps ownerless tasks, whose ownerObject is null, from matching a null
  // argument.
  for (auto& task : _tasks)
    if (task->hasOwner && task->ownerObject == object) Finish(*task);
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& task : _tasks)
    if (task->hasOwner && task->owner.Get() == owner) Finish(*task);
}

void RoutineScheduler::StopEverything() {
  for (auto& task : _tasks) Finish(*task);
  // When called by a routine during Resume, the tasks are only marked, and the sweep at the end of
  // that pass destroys them.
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
