#pragma once
// The per-weapon motion settings and the part lists of the weapon models,
// set in the weapon templates and read by the weapon.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/world/WeaponModelParts.h"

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
  // The objects that take a skin's meshes and material.
  std::vector<engine::Ref<engine::SceneObject>> Skin;
  // Where a skin's attachment model goes.
  engine::Ref<engine::SceneObject> AdditionalMeshPosition;
  engine::Ref<engine::SceneObject> Scope, defaultSight, sniperLens, rails, smoke, smokeSilencer;
  // The sniper weapon mesh, and the mesh it shows cut open in aim.
  engine::Ref<engine::MeshFilter> weaponMesh;
  std::shared_ptr<engine::Mesh> cutAimMesh;
  engine::Ref<engine::SkinnedMeshRenderer> Hands;
  // The gloves, then the fingers.
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> Gloves;
  engine::Ref<engine::SceneObject> bulletForHide;
  engine::Ref<engine::Transform> SniperSightFollowTarget;
  // The rotary gun's barrel bone.
  engine::Ref<engine::Transform> SpinningWeaponRotator;
  std::vector<engine::Ref<engine::SceneObject>> _scopeExcessItems;
  // The node the weapon's animations move as the view's own motion.
  engine::Ref<engine::SceneObject> Camera;
  template <class F>
  void Fields(F& f) {
    f("Camera", Camera);
    f("Skin", Skin);
    f("AdditionalMeshPosition", AdditionalMeshPosition);
    f("Scope", Scope);
    f("weaponMesh", weaponMesh);
    f("cutAimMesh", cutAimMesh);
    f("defaultSight", defaultSight);
    f("sniperLens", sniperLens);
    f("rails", rails);
    f("smoke", smoke);
    f("smokeSilencer", smokeSilencer);
    f("Hands", Hands);
    f("Gloves", Gloves);
    f("bulletForHide", bulletForHide);
    f("SniperSightFollowTarget", SniperSightFollowTarget);
    f("SpinningWeaponRotator", SpinningWeaponRotator);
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
  std::vector<engine::Ref<engine::Renderer>> Renderers;
  engine::Ref<engine::LODGroup> LODGroup;
  engine::Ref<engine::SceneObject> AdditionalMeshPosition;
  template <class F>
  void Fields(F& f) {
    f("Renderers", Renderers);
    f("LODGroup", LODGroup);
    f("AdditionalMeshPosition", AdditionalMeshPosition);
  }
};

// A modification object with a point of its own: a laser's start.
class TransformIndexItem : public IndexItem {
 public:
  engine::Ref<engine::Transform> TransformPoint;
  template <class F>
  void Fields(F& f) {
    IndexItem::Fields(f);
    f("TransformPoint", TransformPoint);
  }
};

// The weapon component as its model attachments read it (its interval, its
// holder and its shot event).
class WeaponModelLink : public ModelWeapon {
 public:
  float DeltaShot() const override;
  ModelWeaponOwner* playerOwner() const override;
  void AddShotListener(const void* key, std::function<void()> listener) override;
  void RemoveShotListener(const void* key) override;
};

// Lets asset packs' weapon templates carry the weapon's components.
void InstallWeaponParts();

}  // namespace vexel
