#pragma once
// One supply slot of the survival supply car: a child object of the car that
// hands its content to a character through the car.
#include <cstdint>

#include "game/world/ItemBase.h"

namespace vexel {

class CombatCharacter;
class ItemProxy;

// What a slot needs of its car (the supply car implements it; found among
// the slot's parents).
class SupplyCar {
 public:
  virtual ~SupplyCar() = default;
  // Gives `ps` the slot's content and hides the slot on every client.
  virtual void ActivateSlot(ItemProxy& slot, CombatCharacter& ps) = 0;
};

class ItemProxy : public ItemBase {
 public:
  enum class RespItemType : int32_t { health = 0, ammo = 1, grenade = 2, mine = 3 };

  RespItemType type = RespItemType::health;

  void Awake() override;
  // The car this slot was found under; null when none.
  SupplyCar* car() const;
  void Activate(CombatCharacter& ps);

  template <class F>
  void Fields(F& f) {
    ItemBase::Fields(f);
    f("type", type);
  }

 private:
  SupplyCar* FindCar();
  engine::Ref<engine::Component> _car;
};

}  // namespace vexel
