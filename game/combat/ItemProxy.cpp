/*
 * Links a supply slot to the car it hangs under. Waking looks for the car, and activation reuses
 * that result or searches again before passing slot and character on.
 */
#include "game/combat/ItemProxy.h"

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"

namespace vexel {

SupplyCar* ItemProxy::car() const { return _car ? dynamic_cast<SupplyCar*>(_car.get()) : nullptr; }

SupplyCar* ItemProxy::FindCar() {
  SupplyCar* found = gameObject().GetComponentInParent<SupplyCar>();
  // SupplyCar is no Component, so a cross-cast finds the component to keep.
  _car = dynamic_cast<engine::Component*>(found);
  return found;
}

void ItemProxy::Awake() { FindCar(); }

void ItemProxy::Activate(CombatCharacter& ps) {
  engine::Log::Info("Activate");
  // A template may give the car its component after the slot woke.
  SupplyCar* supply = car() != nullptr ? car() : FindCar();
  if (supply == nullptr) {
    engine::Log::Error("ItemProxy: the slot " + gameObject().name() + " is on no supply car");
    return;
  }
  supply->ActivateSlot(*this, ps);
}

}  // namespace vexel
