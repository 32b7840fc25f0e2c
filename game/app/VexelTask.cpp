/*
 * Runs restartable routines on components and schedules one-shot delayed calls. Starting a task
 * makes a fresh routine from its callback, places it in a shared step object and hands that object
 * to the component, whose engine steps then pass through it and stamp the time. Stopping empties
 * the step object before telling the component to drop it, which is how a step in progress learns
 * that its run is over. Scheduled calls take a separate path: a small coroutine waits once, calls
 * and ends, with no task to stop it by.
 */
#include "game/app/VexelTask.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel::data {
namespace {

// Current returns a reference, so the wait handed out when no routine is set must outlive the
// call.
const engine::Wait kNoWait{};

engine::Behaviour* AppRoot() { return Vexel::OH.get(); }

}  // namespace

// Mixes the same target and method bytes that equality compares, so equal callbacks hash alike.
// The name is left out, as it is in the comparison.
size_t MethodCallback::Hash() const {
  size_t h = std::hash<const void*>()(targetIdentity_);
  for (unsigned char c : identity_) h = h * 131 + c;
  return h;
}

// Shared with the engine's routine entry, so a step in progress survives the
// task being destroyed by the code it runs.
struct VexelTask::Steps final : engine::Enumerator {
  // Time of the latest step, which WatchDog measures against.
  float _time = 0;
  // Stays true when the engine drops the routine without Stop being called; that is the stall
  // WatchDog looks for.
  bool _moveNext = false;
  std::shared_ptr<engine::Enumerator> _iterator;

  bool MoveNext() override {
    _time = engine::Time::time();
    // The local reference keeps the routine alive if its own code calls Stop or Run and so
    // replaces `_iterator`.
    std::shared_ptr<engine::Enumerator> it = _iterator;
    if (!it) {
      _moveNext = false;
      return false;
    }
    bool more = it->MoveNext();
    if (it != _iterator) return false;  // stopped or restarted during the step: this run is over
    // Written only for the run that is still current; after a restart from inside the step the
    // flag already belongs to the new run.
    _moveNext = more;
    return more;
  }
  const engine::Wait& Current() const override { return _iterator ? _iterator->Current() : kNoWait; }
  void Reset() override {
    if (_iterator) _iterator->Reset();
  }
};

// `alias_` is declared before `_method`, so the name is read before the callback is moved from.
// Reversing the members would take the alias from an emptied callback.
VexelTask::VexelTask(MethodCallback method, std::string alias)
    : alias_(alias.empty() ? method.name() : std::move(alias)),
      _method(std::move(method)),
      steps_(std::make_shared<Steps>()) {}

// The engine's entry shares the step object, so without this the run would go on after the task is
// gone.
VexelTask::~VexelTask() { Stop(); }

std::shared_ptr<VexelTask> VexelTask::StartCoroutine(MethodCallback method, std::string alias) {
  return StartCoroutine(nullptr, std::move(method), std::move(alias));
}

// The caller must keep the result: releasing the last reference destroys the task and stops its
// run.
std::shared_ptr<VexelTask> VexelTask::StartCoroutine(engine::Behaviour* mb, MethodCallback method, std::string alias) {
  auto task = std::make_shared<VexelTask>(std::move(method), std::move(alias));
  task->Run(mb);
  return task;
}

std::shared_ptr<VexelTask> VexelTask::StartSingleCoroutine(std::shared_ptr<VexelTask> sb, MethodCallback method,
                                                           engine::Behaviour* executor) {
  if (sb) {
    sb->Stop();
  } else {
    sb = std::make_shared<VexelTask>(std::move(method));
  }
  sb->Run(executor);
  return sb;
}

void VexelTask::Run(engine::Behaviour* mb) {
  // Settled before anything is stopped, so a call that finds no component leaves a current run
  // untouched.
  if (!mb) mb = _method.target();
  if (!mb) {
    engine::Log::Error("VexelTask \"" + alias_ + "\" has no component to run on");
    return;
  }
  // Must come before `_mb` changes, because the old run has to be removed from the component it
  // was started on.
  Stop();
  steps_->_iterator = _method().ToEnumerator();
  _mb = mb;
  // Set before StartRoutine, which takes the first step at once; set afterwards, it would mark a
  // routine that ended in that step as alive.
  steps_->_moveNext = true;  // until the first step says otherwise
  mb->StartRoutine(steps_);
  // A task left on an inactive object reads as not alive, so WatchDog does not restart it.
  if (!_mb || !_mb->gameObject().activeInHierarchy()) steps_->_moveNext = false;
}

void VexelTask::Stop() {
  steps_->_iterator = nullptr;  // a step in progress holds its own reference
  steps_->_moveNext = false;
  if (_mb) _mb->StopRoutine(steps_.get());
}

bool VexelTask::WatchDog(float delta) {
  if (!steps_->_moveNext) return true;
  // A gap of exactly `delta` is still accepted. Last stepped at 0 with a delta of 0.2, a check at
  // 0.5 restarts the run; the restart stamps 0.5, so a second check at once returns true.
  if (engine::Time::time() > steps_->_time + delta) {
    Run();
    return false;
  }
  return true;
}

bool VexelTask::MoveNext() { return steps_->MoveNext(); }
const engine::Wait& VexelTask::Current() const { return steps_->Current(); }
void VexelTask::Reset() { steps_->Reset(); }
bool VexelTask::Alive() const { return steps_->_moveNext; }
float VexelTask::LastTime() const { return steps_->_time; }

void VexelTask::Schedule(engine::Behaviour* runner, engine::Wait wait, std::function<void()> call) {
  if (!runner) {
    engine::Log::Error("VexelTask.Execute: no component to run on");
    return;
  }
  // A static function rather than a capturing lambda: coroutine parameters are moved into the
  // coroutine's frame and live through the wait, while a lambda's captures would die with the
  // lambda.
  struct Once {
    static engine::Routine Run(engine::Wait w, std::function<void()> c) {
      co_await std::move(w);
      c();
    }
  };
  runner->StartRoutine(Once::Run(std::move(wait), std::move(call)));
}

namespace {

engine::Behaviour* TargetOrRoot(engine::Behaviour* target) { return target ? target : AppRoot(); }

}  // namespace

void VexelTask::Execute(engine::Behaviour* mb, std::function<void()> method, float delay) {
  Schedule(mb, engine::WaitForSeconds(delay), std::move(method));
}

void VexelTask::Execute(Action method, float delay) {
  // The target is read in its own statement because the next one moves the callback away.
  engine::Behaviour* runner = TargetOrRoot(method.target());
  Schedule(runner, engine::WaitForSeconds(delay), std::move(method));
}

void VexelTask::Execute(ArgAction method, engine::ValueArray argv, float delay) {
  // No fallback to the app root here: a free function has no target, so Schedule logs an error and
  // the call is dropped.
  engine::Behaviour* runner = method.target();
  Schedule(runner, engine::WaitForSeconds(delay), [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteEndOfFrame(ArgAction method, engine::ValueArray argv) {
  engine::Behaviour* runner = method.target();
  Schedule(runner, engine::WaitForEndOfFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteNextFrame(Action method) {
  engine::Behaviour* runner = TargetOrRoot(method.target());
  Schedule(runner, engine::NextFrame(), std::move(method));
}

void VexelTask::ExecuteNextFrame(ArgAction method, engine::ValueArray argv) {
  engine::Behaviour* runner = TargetOrRoot(method.target());
  Schedule(runner, engine::NextFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

// A plain function carries no component, so the caller names one; null is logged and nothing is
// scheduled.
void VexelTask::ExecuteNextFrame(engine::Behaviour* mb, std::function<void(const engine::ValueArray&)> method,
                                 engine::ValueArray argv) {
  Schedule(mb, engine::NextFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteNextFrameAuto(ArgAction method, engine::ValueArray argv) {
  ExecuteNextFrame(std::move(method), std::move(argv));
}

}  // namespace vexel::data
