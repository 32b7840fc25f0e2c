#include "engine/core/Behaviour.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_MESSAGES_TABLE(Behaviour, Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy)

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!attached() || !gameObject().activeInHierarchy() || !awoken_) return;  // takes effect when it wakes
  World& w = World::Get();
  if (on) {
    w.Enable(*this);
  } else {
    w.Disable(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return live_; }

void Behaviour::FixedUpdate() {
  hooks_ &= ~kFixed;
  World::Get().lists_[World::kFixedList].Remove(this);
}

void Behaviour::Update() {
  hooks_ &= ~kUpdate;
  World::Get().lists_[World::kUpdateList].Remove(this);
}

void Behaviour::LateUpdate() {
  hooks_ &= ~kLate;
  World::Get().lists_[World::kLateList].Remove(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  return StartRoutine(std::move(routine).ToEnumerator());
}

RoutineHandle Behaviour::StartRoutine(std::shared_ptr<Enumerator> routine) {
  if (!routine) return {};
  if (!gameObject().activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the object \"" + name() + "\" is inactive");
    return {};
  }
  return World::Get().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (RoutineEntry* e : routines_)
    if (e->id == handle.id) {
      World::Get().Kill(*e);
      return;
    }
}

void Behaviour::StopRoutine(const Enumerator* routine) {
  if (!routine) return;
  for (RoutineEntry* e : routines_)
    if (!e->stack.empty() && e->stack.front().get() == routine) {
      World::Get().Kill(*e);
      return;
    }
}

void Behaviour::StopAllRoutines() {
  World& w = World::Get();
  while (!routines_.empty()) w.Kill(*routines_.back());
}

void Behaviour::Invoke(std::string_view method, float delay) { World::Get().AddInvoke(*this, method, delay, 0); }

void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  if (repeatRate <= 0) {
    Log::Error("InvokeRepeating: the repeat rate must be above 0 (\"" + std::string(method) + "\")");
    return;
  }
  World::Get().AddInvoke(*this, method, delay, repeatRate);
}

void Behaviour::CancelInvoke() { World::Get().CancelInvokes(*this, {}, true); }
void Behaviour::CancelInvoke(std::string_view method) { World::Get().CancelInvokes(*this, method, false); }

bool Behaviour::IsInvoking() const { return invokes_ > 0; }

bool Behaviour::IsInvoking(std::string_view method) const {
  if (invokes_ == 0) return false;
  for (auto& e : World::Get().invokes_)
    if (!e.dead && e.owner == this && e.method == method) return true;
  return false;
}

}  // namespace engine
