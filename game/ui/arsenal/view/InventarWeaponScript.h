#pragma once
// A turning third-person weapon model on a holder object. A weapon asked for
// before the "Assets6" pack is there waits for "onAssetsLoaded".
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

class InventarWeaponScript : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> weaponHolder;
  engine::Ref<engine::SceneObject> weapon;
  bool initialized = false;
  int _numWeapon = -1;

  // A script with its holder in front of a room camera, made once per room.
  static InventarWeaponScript& PlaceIn(engine::SceneObject& room);

  void Init() { initialized = true; }
  void Start() override { initialized = true; }
  void Update() override;
  // A number outside the weapon models shows nothing.
  void SetNewWeapon(int n);
  void onAssetsLoaded(const engine::Value& pack);

 private:
  ENGINE_MESSAGES(InventarWeaponScript)
};

}  // namespace vexel
