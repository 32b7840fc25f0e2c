#pragma once
// The per-weapon motion settings and the part lists of the weapon models,
// set in the weapon templates and read by the weapon.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace vexel {

struct WeaponConfig {
  float muzzleTime = 0.2f;
  float aimOffsetTime = 0.2f;
  float playerShellImpulse = 0.5f;
  float shellImpulse = 1;
  template <class F>
  void Fields(F& f) {
    f("muzzleTime", muzzleTime);
    f("aimOffsetTime", aimOffsetTime);
    f("playerShellImpulse", playerShellImpulse);
    f("shellImpulse", shellImpulse);
  }
};

// The first-person model's parts.
class WeaponCameraFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> bulletForHide;
  engine::Ref<engine::Transform> SniperSightFollowTarget;
  std::vector<engine::Ref<engine::SceneObject>> _scopeExcessItems;
  template <class F>
  void Fields(F& f) {
    f("bulletForHide", bulletForHide);
    f("SniperSightFollowTarget", SniperSightFollowTarget);
    f("_scopeExcessItems", _scopeExcessItems);
  }
  void Start() override { SwitchScopeExcessItemsVisibility(false); }
  // The extras are shown exactly when not looking through the scope.
  void SwitchScopeExcessItemsVisibility(bool isScope) {
    for (const auto& item : _scopeExcessItems)
      if (engine::SceneObject* o = item.get()) o->SetActive(!isScope);
  }
};

// The third-person model's parts.
class ThirdPersonWeaponObjectsHolder : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> AdditionalMeshPosition;
  template <class F>
  void Fields(F& f) {
    f("AdditionalMeshPosition", AdditionalMeshPosition);
  }
};

// Lets asset packs' weapon templates carry the weapon's components.
void InstallWeaponParts();

}  // namespace vexel
