/*
 * Shows a weapon model on a holder and keeps the holder turning. SetNewWeapon spawns the model at
 * once if Vexel::ASS6 is set; otherwise it stores the number and requests the packs, and
 * onAssetsLoaded calls it again with that number.
 */
#include "game/ui/arsenal/view/InventarWeaponScript.h"

#include "engine/base/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/app/AssetHolders.h"
#include "game/app/ResourceManager.h"
#include "game/app/Vexel.h"
#include "engine/core/MessagesTable.h"
#include "engine/math/Mathf.h"
#include "game/backend/ServerScript.h"

// Makes onAssetsLoaded reachable by name, which is how the loading message is delivered.
ENGINE_MESSAGES_TABLE(vexel::InventarWeaponScript, onAssetsLoaded)

namespace vexel {

InventarWeaponScript& InventarWeaponScript::PlaceIn(engine::SceneObject& room) {
  // The search covers inactive objects too, so a hidden room gets its old spot back instead of a
  // second one.
  if (auto* placed = room.GetComponentInChildren<InventarWeaponScript>(true)) return *placed;
  engine::SceneObject& spot = engine::SceneObject::Create("weaponSpot", &room.transform());
  spot.transform().set_localPosition({0.0f, -0.1f, 1.2f});
  engine::SceneObject& holder = engine::SceneObject::Create("weaponHolder", &spot.transform());
  auto& script = spot.AddComponent<InventarWeaponScript>();
  script.weaponHolder = &holder;
  return script;
}

void InventarWeaponScript::SetNewWeapon(int n) {
  if (!Vexel::ASS6) {
    // Only the waiting path writes this number, so of several requests made before the pack
    // arrives the last one wins.
    _numWeapon = n;
    if (ServerScript* ss = Vexel::SS.get()) {
      ss->require("Assets6");
      ss->requireByTag("Weapons");
    } else {
      engine::Log::Warning("InventarWeaponScript: no back-end client to load the weapons");
    }
    return;
  }
  // The old model goes before the number is checked, so a number without a model leaves the holder
  // empty.
  if (weapon) engine::Object::Destroy(weapon.get());
  weapon = nullptr;
  ResourceManager& rm = *Vexel::RM;
  const auto model = n >= 0 && n < PrefabLoader<engine::Template>::Length ? rm.charWeaponsGO.Item(n) : nullptr;
  if (!model) {
    engine::Log::Warning("InventarWeaponScript: no weapon model " + std::to_string(n));
    return;
  }
  engine::SceneObject* made = engine::Instantiate(*model, transform().position(), transform().rotation());
  if (!made) return;
  if (weaponHolder) made->transform().SetParent(&weaponHolder->transform(), true);
  // The model is created at the script's own pose, so its local pose is reset after parenting to
  // put it exactly on the holder's pivot.
  made->transform().set_localPosition({0, 0, 0});
  made->transform().set_localRotation(engine::Quaternion::identity);
  weapon = made;
}

void InventarWeaponScript::onAssetsLoaded(const engine::Value&) {
  // The message's argument is not read: a message that comes while Vexel::ASS6 is still null
  // leaves the request waiting. -1 means nothing was asked for.
  if (Vexel::ASS6 && _numWeapon != -1) SetNewWeapon(_numWeapon);
}

void InventarWeaponScript::Update() {
  if (!weaponHolder) return;
  // Turning about the holder's own position changes its angle without moving it; a 0.02 s frame
  // adds about 1.15 degrees.
  engine::Transform& t = weaponHolder->transform();
  // One radian a second about the world's up axis.
  t.RotateAround(t.position(), engine::Vector3::up, engine::Time::deltaTime() * engine::Mathf::Rad2Deg);
}

}  // namespace vexel
