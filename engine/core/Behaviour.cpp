/*
 * Turns requests on one behaviour into changes of the world that holds its lists, routines and
 * delayed calls. The enabled flag is stored at once, but the world hears of it only when the
 * behaviour is attached, awake and active in the hierarchy. Stopping a routine goes through the
 * world's Kill, which also keeps routines_ up to date.
 */
#include "engine/core/Behaviour.h"

#include "engine/base/Log.h"
#include "engine/core/MessagesTable.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_MESSAGES_TABLE(Behaviour, Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy)

namespace {
// The lists, routines and invokes of a behaviour are its object's world's,
// whichever world is current.
World& HomeOf(const Behaviour& b) { return b.attached() ? b.gameObject().world() : World::Get(); }
}  // namespace

Behaviour::Behaviour() = default;
Behaviour::~Behaviour() = default;

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Marked before the early return, so a change on an inactive or not yet woken object is noted
  // too.
  if (attached()) gameObject().transform().MarkHierarchyChanged();
  if (!attached() || !gameObject().activeInHierarchy() || !awoken_) return;  // takes effect when it wakes
  World& w = HomeOf(*this);
  if (on) {
    w.Enable(*this);
  } else {
    w.Disable(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return live_; }

void Behaviour::FixedUpdate() {
  // The bit stays cleared, so enabling the behaviour again does not put it back on this list.
  hooks_ &= ~kFixed;
  HomeOf(*this).lists_[World::kFixedList].Remove(this);
}

void Behaviour::Update() {
  hooks_ &= ~kUpdate;
  HomeOf(*this).lists_[World::kUpdateList].Remove(this);
}

void Behaviour::LateUpdate() {
  hooks_ &= ~kLate;
  HomeOf(*this).lists_[World::kLateList].Remove(this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  return StartRoutine(std::move(routine).ToEnumerator());
}

RoutineHandle Behaviour::StartRoutine(std::shared_ptr<Enumerator> routine) {
  if (!routine) return {};
  // gameObject() dereferences the owner, so the behaviour must be attached before it starts a
  // routine.
  if (!gameObject().activeInHierarchy()) {
    Log::Error("Routine couldn't be started because the object \"" + name() + "\" is inactive");
    return {};
  }
  return HomeOf(*this).Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (RoutineEntry* e : routines_)
    if (e->id == handle.id) {
      HomeOf(*this).Kill(*e);
      // Leave at once: Kill changes the list this loop walks.
      return;
    }
}

void Behaviour::StopRoutine(const Enumerator* routine) {
  if (!routine) return;
  // Only the front of each stack is compared, so an enumerator further up the stack is not
  // matched.
  for (RoutineEntry* e : routines_)
    if (!e->stack.empty() && e->stack.front().get() == routine) {
      HomeOf(*this).Kill(*e);
      return;
    }
}

// The loop ends because Kill takes the entry out of routines_.
void Behaviour::StopAllRoutines() {
  World& w = HomeOf(*this);
  while (!routines_.empty()) w.Kill(*routines_.back());
}

void Behaviour::Invoke(std::string_view method, float delay) { HomeOf(*this).AddInvoke(*this, method, delay, 0); }

void Behaviour::InvokeRepeating(std::string_view method, float delay, float repeatRate) {
  // A rate of 0 is what Invoke passes for a single call, so it cannot stand for a repeat.
  if (repeatRate <= 0) {
    Log::Error("InvokeRepeating: the repeat rate must be above 0 (\"" + std::string(method) + "\")");
    return;
  }
  HomeOf(*this).AddInvoke(*this, method, delay, repeatRate);
}

void Behaviour::CancelInvoke() { HomeOf(*this).CancelInvokes(*this, {}, true); }
void Behaviour::CancelInvoke(std::string_view method) { HomeOf(*this).CancelInvokes(*this, method, false); }

bool Behaviour::IsInvoking() const { return invokes_ > 0; }

bool Behaviour::IsInvoking(std::string_view method) const {
  // The counter spares a walk over the invokes of the whole world.
  if (invokes_ == 0) return false;
  for (auto& e : HomeOf(*this).invokes_)
    if (!e.dead && e.owner == this && e.method == method) return true;
  return false;
}

}  // namespace engine
