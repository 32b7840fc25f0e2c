#include "game/app/VexelTask.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/app/ObjectsHolderScript.h"
#include "game/app/Vexel.h"

namespace vexel::data {
namespace {

const engine::Wait kNoWait{};

engine::Behaviour* AppRoot() { return Vexel::OH.get(); }

}  // namespace

size_t MethodCallback::Hash() const {
  size_t h = std::hash<const void*>()(targetIdentity_);
  for (unsigned char c : identity_) h = h * 131 + c;
  return h;
}

VexelTask::VexelTask(MethodCallback method, std::string alias)
    : alias_(alias.empty() ? method.name() : std::move(alias)), _method(std::move(method)) {}

std::shared_ptr<VexelTask> VexelTask::StartCoroutine(MethodCallback method, std::string alias) {
  return StartCoroutine(nullptr, std::move(method), std::move(alias));
}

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
  if (!mb) mb = _method.target();
  if (!mb) {
    engine::Log::Error("VexelTask \"" + alias_ + "\" has no component to run on");
    return;
  }
  Stop();
  _iterator = _method().ToEnumerator();
  _mb = mb;
  _moveNext = true;  // until the first step says otherwise
  mb->StartRoutine(shared_from_this());
  if (!_mb || !_mb->gameObject().activeInHierarchy()) _moveNext = false;
}

void VexelTask::Stop() {
  _iterator = nullptr;  // a step in progress holds its own reference
  _moveNext = false;
  if (_mb) _mb->StopRoutine(this);
}

bool VexelTask::WatchDog(float delta) {
  if (!_moveNext) return true;
  if (engine::Time::time() > _time + delta) {
    Run();
    return false;
  }
  return true;
}

bool VexelTask::MoveNext() {
  _time = engine::Time::time();
  std::shared_ptr<engine::Enumerator> it = _iterator;
  if (!it) {
    _moveNext = false;
    return false;
  }
  bool more = it->MoveNext();
  if (it != _iterator) return false;  // stopped or restarted during the step: this run is over
  _moveNext = more;
  return more;
}

const engine::Wait& VexelTask::Current() const { return _iterator ? _iterator->Current() : kNoWait; }

void VexelTask::Reset() {
  if (_iterator) _iterator->Reset();
}

void VexelTask::Schedule(engine::Behaviour* runner, engine::Wait wait, Action call) {
  if (!runner) {
    engine::Log::Error("VexelTask.Execute: no component to run on");
    return;
  }
  struct Once {
    static engine::Routine Run(engine::Wait w, Action c) {
      co_await std::move(w);
      c();
    }
  };
  runner->StartRoutine(Once::Run(std::move(wait), std::move(call)));
}

void VexelTask::Execute(engine::Behaviour* mb, Action method, float delay) {
  Schedule(mb, engine::WaitForSeconds(delay), std::move(method));
}

void VexelTask::Execute(Action method, float delay) {
  Schedule(AppRoot(), engine::WaitForSeconds(delay), std::move(method));
}

void VexelTask::Execute(engine::Behaviour* target, ArgAction method, engine::ValueArray argv, float delay) {
  Schedule(target, engine::WaitForSeconds(delay),
           [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteEndOfFrame(engine::Behaviour* target, ArgAction method, engine::ValueArray argv) {
  Schedule(target, engine::WaitForEndOfFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteNextFrame(Action method) { Schedule(AppRoot(), engine::NextFrame(), std::move(method)); }

void VexelTask::ExecuteNextFrame(engine::Behaviour* mb, ArgAction method, engine::ValueArray argv) {
  Schedule(mb, engine::NextFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

void VexelTask::ExecuteNextFrameAuto(ArgAction method, engine::ValueArray argv) {
  Schedule(AppRoot(), engine::NextFrame(), [m = std::move(method), a = std::move(argv)] { m(a); });
}

}  // namespace vexel::data
